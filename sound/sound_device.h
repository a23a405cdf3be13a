#pragma once
// The output device of one engine's sound system. The sound system owns it
// (ctx.soundSystem.device); voices create their buffers on it and a movie
// plays its sound through it. Each engine opens its own, so engines in one
// process (tests) never share a device, its clock or its buffers.
#include <memory>

#include "platform/audio/audio_device.h"

namespace tavok {

enum class SoundOutput {
  Null,  // headless runs, the virtual clock, tests
  Real,  // SDL2 audio; falls back to the null device when there is none
};

// Opens a device; never null. A Real request on a machine without a sound
// device opens the null device and says so on stderr.
std::unique_ptr<audio::AudioDevice> OpenSoundOutput(SoundOutput output);

}  // namespace tavok
