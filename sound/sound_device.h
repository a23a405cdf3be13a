#pragma once
// The one output device of the process. Voices create their buffers on it.
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

namespace tavok {

enum class SoundOutput {
  Null,  // headless runs, the virtual clock, tests
  Real,  // SDL2 audio; falls back to the null device when there is none
};

// Opens the device; false only if one is open already. A Real request on a
// machine without a sound device opens the null device and says so once on
// stderr.
bool OpenSoundDevice(SoundOutput output);
// Takes a device made elsewhere (tests, benchmarks).
bool OpenSoundDevice(std::unique_ptr<audio::AudioDevice> device);
void CloseSoundDevice();
audio::AudioDevice* CurrentSoundDevice();

// The null device, once open, writes what it plays into `path` as a 16-bit
// stereo WAVE file (finished when the device closes). Call before the device
// opens; false with the reason when the file cannot be made.
bool RecordNullSoundOutput(const std::string& path, std::string* why);

}  // namespace tavok
