#pragma once
// What the message window asks of the voices. The sound subsystem installs
// these at start-up; until then each member does what a run without voices
// does: nothing plays and there is no speaker to find.
#include <cstdint>

namespace tavok {

struct EngineContext;

struct MessageSoundHooks {
  bool (*isVoicePlaying)(EngineContext&) = [](EngineContext&) { return false; };
  // Records the message's speaker for the sound commands, starting nothing.
  void (*setMessageSpeaker)(EngineContext&, const char* voice) = [](EngineContext&, const char*) {};
  // Starts the voice set for this message; the character index found, or -1.
  int (*startMessageVoice)(EngineContext&, const char* voice) = [](EngineContext&, const char*) {
    return -1;
  };
  // A click moves on: the message's next queued voice; false when none is left.
  bool (*playNextQueuedVoice)(EngineContext&) = [](EngineContext&) { return false; };
  // A click ends a message whose voice still plays.
  void (*cutVoiceOnClick)(EngineContext&) = [](EngineContext&) {};
  // The jump to unread text: the voice stops, then the music marked on and
  // the looping effects named at the point reached play again; false when
  // that music cannot be loaded.
  void (*stopVoice)(EngineContext&) = [](EngineContext&) {};
  bool (*restoreChannels)(EngineContext&) = [](EngineContext&) { return true; };
};

}  // namespace tavok
