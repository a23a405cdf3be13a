#pragma once
// Picks the reader for a sound file from its first bytes: RIFF/WAVE with a
// PCM format record, RIFF/WAVE with any other format, or Ogg (also behind the
// four bytes 'O','G','V',0).
#include <memory>

#include "sound/wave_reader.h"

namespace tavok {

std::unique_ptr<CWaveReader> ChooseReader(ILoader& loader);

// Chooses, hands the loader over and opens; null (the loader deleted) when
// the data is not recognised or does not open.
std::unique_ptr<CWaveReader> OpenReader(std::unique_ptr<ILoader> loader);

}  // namespace tavok
