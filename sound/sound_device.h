#pragma once
// The output device of one engine's sound system. The sound system owns it
// (ctx.soundSystem.device); voices create their buffers on it and a movie
// plays its sound through it. Each engine opens its own, so engines in one
// process (tests) never share a device, its clock or its buffers.
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/pcm_wave_file.h"

namespace tavok {

enum class SoundOutput {
  Null,  // headless runs, the virtual clock, tests
  Real,  // the platform's device; falls back to the null device when there is none
};

class Platform;

// Opens a device; never null. A Real request opens `platform`'s device; on
// a machine without a sound device it opens the null device and says so on
// stderr.
std::unique_ptr<audio::AudioDevice> OpenSoundOutput(SoundOutput output, Platform* platform);

// A file for what the null device plays (--audio-out): 16-bit stereo WAVE
// at the null device's rate. Null, with the reason in *why, when the file
// cannot be made. The sound system owns it (ctx.soundSystem.recording):
// given before OpenSoundSystem, it records until CloseSoundSystem, which
// finishes the file.
std::unique_ptr<audio::PcmWaveFile> OpenSoundRecording(const std::string& path, std::string* why);

// The null device writes what it plays into `file` from now on (`file` must
// outlive that, or the device's output be cleared first); any other device
// leaves the file silent and says so.
void StartSoundRecording(audio::AudioDevice& device, audio::PcmWaveFile& file);

}  // namespace tavok
