/*
 * Builds a quarter sine scaled by the amplitude and unfolds it by symmetry, so a full period needs
 * just 91 stored entries.
 */
#include "graphics/sprite/extend_wave.h"

#include <cmath>

namespace tavok {

const std::array<int32_t, 91>& QuarterSineTable() {
  static const std::array<int32_t, 91> table = [] {
    std::array<int32_t, 91> t{};
    for (int i = 0; i <= 90; ++i) t[i] = int32_t(std::floor(65536.0 * std::sin(i * 0.017453292519943295)));
    t[30] = 32768;  // sin 30 is one half; the double falls just below it
    t[90] = 65536;
    return t;
  }();
  return table;
}

void WaveTable::SetAmplitude(int32_t amplitude) {
  const auto& s = QuarterSineTable();
  // Rounds to the nearest whole pixel, an exact half going down: amplitude 5 at 30 degrees is 2.5
  // and gives 2.
  for (int i = 0; i <= 90; ++i) entries[i] = int32_t((int64_t(s[i]) * amplitude + 0x7FFF) >> 16);
}

int32_t WaveTable::At(int32_t j) const {
  if (j < 0) return 0;
  int32_t k = j % 360;
  if (k <= 90) return entries[k];
  if (k <= 180) return entries[180 - k];
  if (k <= 270) return -entries[k - 180];
  return -entries[360 - k];
}

}  // namespace tavok
