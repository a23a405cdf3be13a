/*
 * Steps through the chunks of a RIFF/WAVE file: ReadRiffHeader checks the identifiers and takes
 * the sizes that FindDataChunk needs to find the sample data.
 */
#include <cstring>

#include "common/bytes.h"
#include "common/log.h"
#include "sound/wave_reader.h"

namespace tavok {

bool ReadRiffHeader(ILoader& loader, RiffHeader& header) {
  uint8_t raw[kRiffHeaderBytes];
  if (loader.Seek(0, 0) != 0 || loader.Read(raw, sizeof raw) != sizeof raw) return false;
  if (std::memcmp(raw, "RIFF", 4) || std::memcmp(raw + 8, "WAVE", 4) || std::memcmp(raw + 12, "fmt ", 4))
    return false;
  header.riffSize = LoadU32(raw + 4);
  header.fmtSize = LoadU32(raw + 16);
  return true;
}

bool FindDataChunk(ILoader& loader, const RiffHeader& header, uint32_t& dataOffset, uint32_t& dataSize) {
  // The RIFF size leaves out the first 8 bytes of the file, hence the 8 added; 64 bits keep a huge
  // size from wrapping.
  const uint64_t limit = uint64_t(header.riffSize) + 8;
  uint64_t pos = uint64_t(kRiffHeaderBytes) + header.fmtSize;
  while (pos < limit && pos <= INT32_MAX) {
    uint8_t chunk[8];
    if (loader.Seek(int32_t(pos), 0) < 0 || loader.Read(chunk, 8) != 8) break;
    const uint32_t size = LoadU32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      dataOffset = uint32_t(pos + 8);
      // A data chunk claiming more than the file holds is cut to what is there.
      const uint32_t available = loader.GetSize() - dataOffset;
      if (size > available) {
        TV_DEBUG("sound", "wave: data chunk claims %u bytes, %u present", size, available);
        dataSize = available;
      } else {
        dataSize = size;
      }
      return true;
    }
    // Chunks are padded to an even length, so an odd size has one more byte to skip: size 5 moves
    // on by 5 + 8 + 1 = 14.
    pos += uint64_t(size) + 8 + (size & 1);
  }
  TV_DEBUG("sound", "wave: no data chunk");
  return false;
}

}  // namespace tavok
