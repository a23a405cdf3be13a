// The wave and Ogg readers on arbitrary bytes. The first byte picks how the
// rest is read: 0 by the voice's own choice from the first bytes, 1 the PCM
// reader, 2 the compressed-wave reader, 3 the Ogg reader. Whatever opens is
// decoded (bounded), seeked and decoded again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/acm_wav_reader.h"
#include "sound/ogg_reader.h"
#include "sound/plain_wav_reader.h"
#include "sound/reader_select.h"

namespace {

constexpr uint64_t kMaxOutput = 4u << 20;  // enough for any seed, bounded for junk

void Drain(tavok::CWaveReader& reader) {
  std::vector<uint8_t> piece(6151);  // odd-sized on purpose
  uint64_t total = 0;
  uint32_t got = 0;
  while (total < kMaxOutput && reader.Read(piece.data(), uint32_t(piece.size()), &got) && got) total += got;
  (void)reader.Tell();
  (void)reader.IsEnd();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t mode = data[0] & 3;
  const uint8_t* file = data + 1;
  const uint32_t fileSize = uint32_t(size - 1);
  auto loader = std::make_unique<tavok::CMemoryLoader>(file, fileSize);
  std::unique_ptr<tavok::CWaveReader> reader;
  switch (mode) {
    case 0: reader = tavok::OpenReader(std::move(loader)); break;
    case 1: reader = std::make_unique<tavok::CPlainWavFileReader>(); break;
    case 2: reader = std::make_unique<tavok::CAcmWavFileReader>(); break;
    default: reader = std::make_unique<tavok::COggFileReader>(); break;
  }
  if (mode != 0) {
    reader->SetLoader(loader.release());
    if (!reader->Open()) return 0;
  }
  if (!reader) return 0;
  Drain(*reader);
  const uint32_t length = reader->GetLength();
  for (uint32_t frame : {0u, length / 2, length, length + 1}) {
    if (reader->Seek(frame)) Drain(*reader);
  }
  (void)reader->IsLong();
  return 0;
}
