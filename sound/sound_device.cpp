#include "sound/sound_device.h"

#include <atomic>
#include <cstdio>

#include "common/log.h"

namespace tavok {
namespace {
std::unique_ptr<audio::AudioDevice> g_owned;      // main thread only
std::atomic<audio::AudioDevice*> g_device{nullptr};  // read by voice workers
}  // namespace

bool OpenSoundDevice(std::unique_ptr<audio::AudioDevice> device) {
  if (g_owned || !device) return false;
  g_owned = std::move(device);
  g_device.store(g_owned.get());
  return true;
}

bool OpenSoundDevice(SoundOutput output) {
  if (g_owned) return false;
  std::unique_ptr<audio::AudioDevice> device;
  if (output == SoundOutput::Real) {
    device = audio::AudioDevice::OpenSdl();
    if (!device) std::fprintf(stderr, "tavok: no sound device; playing through the silent null device\n");
  }
  if (!device) device = audio::AudioDevice::OpenNull();
  TV_INFO("sound", "sound output: %s at %u Hz", device->IsNull() ? "null device" : "SDL audio", device->Rate());
  return OpenSoundDevice(std::move(device));
}

void CloseSoundDevice() {
  g_device.store(nullptr);
  g_owned.reset();
}

audio::AudioDevice* CurrentSoundDevice() { return g_device.load(); }

}  // namespace tavok
