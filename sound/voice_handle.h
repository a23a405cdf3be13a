#pragma once
// The owner of a voice. Letting go of it (reset, destruction, assignment)
// ends the voice's worker after the commands already queued and frees it.
#include <memory>

namespace tavok {

class ISoundVoice;

struct VoiceDeleter {
  void operator()(ISoundVoice* voice) const;
};
using VoiceHandle = std::unique_ptr<ISoundVoice, VoiceDeleter>;

}  // namespace tavok
