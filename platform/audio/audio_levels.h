#pragma once
// Attenuation and pan laws of the output buffers. Volumes are in hundredths
// of a decibel (0 full level, -10000 silence); a pan attenuates the opposite
// side by its magnitude (-10000 leaves only the left, 10000 only the right).
#include <cstdint>

namespace tavok::audio {

inline constexpr int32_t kVolumeMin = -10000;
inline constexpr int32_t kVolumeMax = 0;
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanRight = 10000;

// Linear gain of an attenuation in hundredths of a decibel; -10000 is silence.
float AttenuationToGain(int32_t hundredthsDb);

struct StereoGain {
  float left;
  float right;
};
StereoGain PanToGains(int32_t volume, int32_t pan);

}  // namespace tavok::audio
