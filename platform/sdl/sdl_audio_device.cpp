// SDL2 audio output: SDL's audio thread pulls mixed frames from the device.
#include "platform/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <vector>

#include "common/log.h"

namespace tavok::audio {
namespace {

// Opens SDL's default output and serves its callback: Fill mixes floats, then clips them to 16-bit
// stereo.
class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() : AudioDevice(kDefaultRate, false) {}

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      TV_INFO("sound", "SDL audio unavailable: %s", SDL_GetError());
      return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = int(kDefaultRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // Only the rate may differ from the request; SDL converts format and channels itself, so Fill
    // can count on 16-bit stereo.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id_ == 0) {
      TV_INFO("sound", "no SDL audio device: %s", SDL_GetError());
      return false;
    }
    // The device opens paused, so the real rate is in place before the first callback.
    SetRate(uint32_t(have.freq));
    TV_INFO("sound", "SDL audio on '%s' at %d Hz", SDL_GetCurrentAudioDriver(), have.freq);
    SDL_PauseAudioDevice(id_, 0);
    return true;
  }

  ~SdlAudioDevice() override {
    // Closing stops the callback before the members it uses are destroyed.
    if (id_) SDL_CloseAudioDevice(id_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    // A stereo frame is 2 * 2 bytes, so 4096 bytes make 1024 frames.
    static_cast<SdlAudioDevice*>(self)->Fill(reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
  }

  void Fill(int16_t* out, size_t frames) {
    mixed_.assign(frames * 2, 0.0f);
    Mix(mixed_.data(), uint32_t(frames));
    ClipToS16(mixed_.data(), out, frames * 2);
  }

  SDL_AudioDeviceID id_ = 0;
  bool subsystem_ = false;
  std::vector<float> mixed_;  // touched only on SDL's audio thread
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice() {
  auto device = std::make_unique<SdlAudioDevice>();
  // Dropping the device lets its destructor undo whatever Open had reached.
  if (!device->Open()) return nullptr;
  return device;
}

}  // namespace tavok::audio
