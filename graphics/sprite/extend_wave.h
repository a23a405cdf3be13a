#pragma once
// The per-row wave of the extended sprite: a quarter sine table in 16.16 fixed
// point scaled by the amplitude, mirrored into a full period.
#include <array>
#include <cstdint>

namespace tavok {

// S[i] = floor(65536 * sin(i degrees)) for i = 0..90, with S[30] = 32768 exactly.
const std::array<int32_t, 91>& QuarterSineTable();

struct WaveTable {
  std::array<int32_t, 91> entries{};
  void SetAmplitude(int32_t amplitude);
  // Horizontal displacement for the angle j in degrees; negative angles give 0.
  int32_t At(int32_t j) const;
};

}  // namespace tavok
