#include "sound/sound_device.h"

#include <cstdio>

#include "common/log.h"

namespace tavok {

std::unique_ptr<audio::AudioDevice> OpenSoundOutput(SoundOutput output) {
  std::unique_ptr<audio::AudioDevice> device;
  if (output == SoundOutput::Real) {
    device = audio::AudioDevice::OpenSdl();
    if (!device) std::fprintf(stderr, "tavok: no sound device; playing through the silent null device\n");
  }
  if (!device) device = audio::AudioDevice::OpenNull();
  TV_INFO("sound", "sound output: %s at %u Hz", device->IsNull() ? "null device" : "SDL audio", device->Rate());
  return device;
}

}  // namespace tavok
