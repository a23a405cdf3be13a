#include "sound/sound_device.h"

#include <atomic>
#include <cstdio>

#include "common/log.h"
#include "platform/audio/pcm_wave_file.h"

namespace tavok {
namespace {
std::unique_ptr<audio::AudioDevice> g_owned;      // main thread only
std::atomic<audio::AudioDevice*> g_device{nullptr};  // read by voice workers
std::unique_ptr<audio::PcmWaveFile> g_record;      // main thread only
}  // namespace

bool RecordNullSoundOutput(const std::string& path, std::string* why) {
  auto file = std::make_unique<audio::PcmWaveFile>();
  if (!file->Open(path, audio::AudioDevice::kDefaultRate, why)) return false;
  g_record = std::move(file);
  return true;
}

bool OpenSoundDevice(std::unique_ptr<audio::AudioDevice> device) {
  if (g_owned || !device) return false;
  g_owned = std::move(device);
  g_device.store(g_owned.get());
  if (g_record) {
    if (g_owned->IsNull() && g_owned->Rate() == audio::AudioDevice::kDefaultRate) {
      audio::PcmWaveFile* file = g_record.get();
      g_owned->SetNullOutput([file](const float* stereo, uint32_t frames) { file->Write(stereo, frames); });
    } else {
      TV_WARN("sound", "the sound goes to a device of its own; the output file stays silent");
    }
  }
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
  if (g_owned) g_owned->SetNullOutput({});
  g_owned.reset();
  if (g_record) {
    TV_INFO("sound", "sound output file: %llu frames", static_cast<unsigned long long>(g_record->FramesWritten()));
    g_record.reset();
  }
}

audio::AudioDevice* CurrentSoundDevice() { return g_device.load(); }

}  // namespace tavok
