/*
 * Recognises sound data by its leading bytes and opens the matching reader. ChooseReader only
 * looks and creates; OpenReader then rewinds the loader, gives it to the reader and lets the
 * reader parse the data from the start.
 */
#include "sound/reader_select.h"

#include <cstring>

#include "common/bytes.h"
#include "common/log.h"
#include "sound/acm_wav_reader.h"
#include "sound/ogg_reader.h"
#include "sound/plain_wav_reader.h"

namespace tavok {

std::unique_ptr<CWaveReader> ChooseReader(ILoader& loader) {
  uint8_t head[kRiffHeaderBytes] = {};
  if (loader.Seek(0, 0) != 0) return nullptr;
  const uint32_t got = loader.Read(head, sizeof head);
  if (got == sizeof head && !std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WAVE", 4) &&
      !std::memcmp(head + 12, "fmt ", 4)) {
    uint8_t format[audio::kWaveFormatBytes] = {};
    loader.Read(format, sizeof format);
    // The format tag is the first field of the fmt data; a tag other than PCM goes to the ACM
    // reader.
    if (LoadU16(format) == audio::kWaveFormatPcm) return std::make_unique<CPlainWavFileReader>();
    return std::make_unique<CAcmWavFileReader>();
  }
  static const uint8_t kPrefixed[4] = {'O', 'G', 'V', 0};
  if (got >= 4 && (!std::memcmp(head, "OggS", 4) || !std::memcmp(head, kPrefixed, 4)))
    return std::make_unique<COggFileReader>();
  return nullptr;
}

std::unique_ptr<CWaveReader> OpenReader(std::unique_ptr<ILoader> loader) {
  if (!loader) return nullptr;
  std::unique_ptr<CWaveReader> reader = ChooseReader(*loader);
  if (!reader) {
    TV_DEBUG("sound", "sound data is neither RIFF/WAVE nor Ogg");
    return nullptr;
  }
  loader->Seek(0, 0);
  // Ownership passes here, so when Open fails, destroying the reader takes the loader with it.
  reader->SetLoader(loader.release());
  if (!reader->Open()) return nullptr;
  return reader;
}

}  // namespace tavok
