#include "platform/audio/audio_levels.h"

#include <algorithm>
#include <cmath>

namespace tavok::audio {

float AttenuationToGain(int32_t hundredthsDb) {
  if (hundredthsDb <= kVolumeMin) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  return float(std::pow(10.0, hundredthsDb / 2000.0));
}

StereoGain PanToGains(int32_t volume, int32_t pan) {
  pan = std::clamp(pan, kPanLeft, kPanRight);
  float base = AttenuationToGain(volume);
  // A pan to the right attenuates the left side and the reverse; both sides
  // keep the buffer's own attenuation.
  float left = pan > 0 ? AttenuationToGain(std::max(kVolumeMin, volume - pan)) : base;
  float right = pan < 0 ? AttenuationToGain(std::max(kVolumeMin, volume + pan)) : base;
  return {left, right};
}

}  // namespace tavok::audio
