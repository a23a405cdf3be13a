#pragma once
#include <string>

namespace tavok::demo {

// Writes the demo's sounds as 16-bit mono PCM WAVE files into dir: the music
// loop, the two speakers' voice lines and two effects.
bool WriteSounds(const std::string& dir);

}  // namespace tavok::demo
