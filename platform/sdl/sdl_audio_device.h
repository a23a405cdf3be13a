#pragma once
// The sound device that plays through SDL2 audio (the window backend's).
#include <memory>

#include "platform/audio/audio_device.h"

namespace tavok::audio {

// SDL2 audio output; null when no audio device can be opened.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice();

}  // namespace tavok::audio
