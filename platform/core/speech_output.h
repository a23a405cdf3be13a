#pragma once
// The voice that reads the game's texts aloud for the player (self-voicing).
// Utterances are spoken in the order they are given; Cancel drops what is
// being spoken and everything still waiting. The silent form does nothing.
#include <memory>
#include <string>

namespace tavok {

class SpeechOutput {
 public:
  virtual ~SpeechOutput() = default;
  // `utf8` in UTF-8; spoken in Japanese.
  virtual void Speak(std::string utf8) = 0;
  virtual void Cancel() = 0;
  // False for the silent form: nothing is read out.
  virtual bool Speaks() const = 0;
};

std::unique_ptr<SpeechOutput> MakeSilentSpeech();

}  // namespace tavok
