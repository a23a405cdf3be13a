/*
 * Opens the sound output and can send the null device's sound to a wave file. StartSoundRecording
 * joins a device and a file opened beforehand by the other two functions.
 */
#include "sound/sound_device.h"

#include <cstdio>

#include "common/log.h"
#include "platform/platform.h"

namespace tavok {

std::unique_ptr<audio::AudioDevice> OpenSoundOutput(SoundOutput output, Platform* platform) {
  std::unique_ptr<audio::AudioDevice> device;
  if (output == SoundOutput::Real) {
    if (Platform::AudioDeviceOpener open = platform ? platform->AudioOpener() : nullptr) device = open();
    if (!device) std::fprintf(stderr, "tavok: no sound device; playing through the silent null device\n");
  }
  // Reached both when the null device was asked for and when no real one opened.
  if (!device) device = audio::AudioDevice::OpenNull();
  TV_INFO("sound", "sound output: %s at %u Hz", device->IsNull() ? "null device" : "the platform's audio", device->Rate());
  return device;
}

std::unique_ptr<audio::PcmWaveFile> OpenSoundRecording(const std::string& path, std::string* why) {
  auto file = std::make_unique<audio::PcmWaveFile>();
  if (!file->Open(path, audio::AudioDevice::kDefaultRate, why)) return nullptr;
  return file;
}

void StartSoundRecording(audio::AudioDevice& device, audio::PcmWaveFile& file) {
  // The file was opened at the default rate, so only a null device running at that rate is joined
  // to it.
  if (!device.IsNull() || device.Rate() != audio::AudioDevice::kDefaultRate) {
    TV_WARN("sound", "the sound goes to a device of its own; the output file stays silent");
    return;
  }
  // The callback keeps a bare pointer, so the file must outlive the device's use of it.
  audio::PcmWaveFile* target = &file;
  device.SetNullOutput([target](const float* stereo, uint32_t frames) { target->Write(stereo, frames); });
}

}  // namespace tavok
