/*
 * Implements the shared part of a platform: the picture buffer, the choice of audio output and the
 * voice. Present copies a scene's pixels into the buffer and then tells the backend through
 * OnPresented which part changed. The audio output is decided once and remembered, and the
 * destructor closes audio before it ends the voice.
 */
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/log.h"

namespace tavok {

namespace {

class SilentSpeech final : public SpeechOutput {
 public:
  void Speak(std::string) override {}
  void Cancel() override {}
  bool Speaks() const override { return false; }
};

}  // namespace

std::unique_ptr<SpeechOutput> MakeSilentSpeech() { return std::make_unique<SilentSpeech>(); }

Platform::Platform(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)),
      // Opaque white: what a scene that draws no backdrop shows.
      frame_(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0xFF),
      speech_(MakeSilentSpeech()) {}

void Platform::SetSpeech(std::unique_ptr<SpeechOutput> speech) {
  speech_->Cancel();
  // A null argument selects the silent voice, so speech_ can be called without a null check.
  speech_ = speech ? std::move(speech) : MakeSilentSpeech();
}

Platform::~Platform() {
  CloseAudio();
  speech_.reset();  // a speech worker finishes before the clock and the window go
}

void Platform::Present(int x, int y, int w, int h, long pitch, const uint8_t* pixels) {
  if (!pixels || w <= 0 || h <= 0) return;
  // Clips the rectangle to the picture. With x = -10 and w = 50, left is 0 and right is 40, so 160
  // bytes are copied per row, starting 40 bytes into the source row.
  int left = std::max(x, 0), top = std::max(y, 0);
  int right = std::min(x + w, kScreenWidth), bottom = std::min(y + h, kScreenHeight);
  if (left >= right || top >= bottom) return;
  const size_t rowBytes = static_cast<size_t>(right - left) * 4;
  for (int row = top; row < bottom; ++row) {
    const uint8_t* src = pixels + static_cast<long>(row - y) * pitch + static_cast<long>(left - x) * 4;
    std::memcpy(&frame_[static_cast<size_t>(row) * kFramePitch + static_cast<size_t>(left) * 4], src, rowBytes);
  }
  ++presentCount_;
  // Gets the clipped rectangle; a picture wholly outside returns earlier and is not counted.
  OnPresented(left, top, right - left, bottom - top);
}

AudioOutput Platform::ChooseAudioOutput() {
  if (audioChosen_) return audioOutput_;
  audioChosen_ = true;
  // A headless run never probes for a device.
  if (IsHeadless()) {
    audioOutput_ = AudioOutput::Null;
    return audioOutput_;
  }
  std::string why;
  if (ProbeAudioDevice(why)) {
    audioOutput_ = AudioOutput::Sdl;
  } else {
    audioOutput_ = AudioOutput::Null;
    std::fprintf(stderr, "tavok: no sound device (%s); playing through the null audio device\n", why.c_str());
  }
  return audioOutput_;
}

void Platform::CloseAudio() {
  if (audioClose_) {
    // The member is cleared before the call, so closing runs once even if CloseAudio is entered
    // again.
    auto close = std::move(audioClose_);
    audioClose_ = nullptr;
    close();
  }
}

}  // namespace tavok
