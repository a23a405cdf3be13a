// Damaged system.dat files: the first byte chooses how the rest becomes one.
//   0: the bytes are the file itself;
//   1: the bytes are a record (or its first part), packed as the engine
//      packs one, so shorter and longer records reach the reader.
// A refused file leaves the record as it was. An accepted one holds the
// leading n bytes of a record (n as liblzf itself decodes the file): the
// record's stored bytes 0..n-1 become the file's, the face name stays
// terminated, and every stored byte from n on keeps its value.
#include <lzf.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "common/log.h"
#include "save/system_data/system_data_file.h"

namespace {

using namespace tavok;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavok-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    log::ApplyEnvironment();
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> file;
  if (data[0] & 1) {
    file.resize(size + size / 32 + 64);
    file.resize(size > 1 ? lzf_compress(data + 1, unsigned(size - 1), file.data(), unsigned(file.size())) : 0);
  } else {
    file.assign(data + 1, data + size);
  }
  {
    std::ofstream out(Folder() + "/system.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  static auto record = std::make_unique<SystemData>();
  static auto before = std::make_unique<SystemData>();
  static std::vector<uint8_t> decoded(kSystemDataSize), stored(kSystemDataSize), storedBefore(kSystemDataSize);
  ResetSystemData(*record);
  record->readFlags[624999] = 0x5A;  // the record's last byte of flags
  *before = *record;
  if (!LoadSystemData(*record, Folder())) {
    if (std::memcmp(record.get(), before.get(), sizeof(SystemData)) != 0) std::abort();
    return 0;
  }
  if (record->fontFace.back() != 0) std::abort();
  const size_t n = file.empty() ? 0 : lzf_decompress(file.data(), unsigned(file.size()), decoded.data(), unsigned(decoded.size()));
  if (n == 0) std::abort();  // the reader took a file liblzf cannot decode
  SerializeSystemData(*record, std::span<uint8_t, kSystemDataSize>(stored.data(), kSystemDataSize));
  SerializeSystemData(*before, std::span<uint8_t, kSystemDataSize>(storedBefore.data(), kSystemDataSize));
  constexpr size_t kFaceEnd = 0x018 + 127;  // the face name's last byte, always 0
  for (size_t i = 0; i < kSystemDataSize; ++i) {
    const uint8_t want = i == kFaceEnd ? 0 : i < n ? decoded[i] : storedBefore[i];
    if (stored[i] != want) std::abort();
  }
  return 0;
}
