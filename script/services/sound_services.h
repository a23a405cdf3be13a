#pragma once
// What lower layers and the message window ask of the sounds (sound/ installs
// it). Without a sound subsystem nothing plays and there is no speaker.
#include <cstdint>

#include "script/services/fallbacks.h"

namespace tavok {

struct SoundServices {
  // Effect channel 1..8: playing, stopping it, clearing its looping mark.
  int (*soundChannelPlaying)(EngineContext&, int channel) = &fallback::ChannelPlaying;
  void (*stopSoundChannel)(EngineContext&, int channel) = &fallback::LayerVoid;
  void (*clearChannelLoopMark)(EngineContext&, int channel) = &fallback::LayerVoid;
  // Re-apply levels after a settings change: bit 0 music, bit 1 the current
  // speaker's voice, bit 2 effects 1..8.
  void (*applyVolumes)(EngineContext&, int which) = &fallback::LayerVoid;
  void (*pauseAllChannels)(EngineContext&, int pause) = &fallback::LayerVoid;
  void (*releaseChannel)(EngineContext&, int channel) = &fallback::LayerVoid;
  void (*pausePlayingEffects)(EngineContext&) = &fallback::ContextVoid;  // backlog screen

  // The voice of the message being shown.
  bool (*isVoicePlaying)(EngineContext&) = &fallback::ContextFalse;
  void (*stopVoice)(EngineContext&) = &fallback::ContextVoid;  // also clears autoVoiceQueue
  // Records the message's speaker for the sound commands, starting nothing.
  void (*setMessageSpeaker)(EngineContext&, const char* voice) = &fallback::NameVoid;
  // Starts the voice set for this message; the character index found, or -1.
  int (*startMessageVoice)(EngineContext&, const char* voice) = &fallback::StartMessageVoice;
  // A click moves on: the message's next queued voice; false when none is left.
  bool (*playNextQueuedVoice)(EngineContext&) = &fallback::ContextFalse;
  // A click ends a message whose voice still plays.
  void (*cutVoiceOnClick)(EngineContext&) = &fallback::ContextVoid;
  // The jump to unread text: the music marked on and the looping effects
  // named at the point reached play again; false when that music cannot be
  // loaded (without sounds there is nothing to restore).
  bool (*restoreChannels)(EngineContext&) = &fallback::ContextTrue;
};

}  // namespace tavok
