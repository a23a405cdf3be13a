// Where the sound commands' view lives in the engine, and the sound services
// the subsystem installs: the one file of the group that sees the whole
// context.
#include "sound/sound_command_view.h"

#include "engine/engine_context.h"
#include "script/command_groups.h"
#include "sound/character_voices.h"
#include "sound/sound_commands.h"

namespace tavok {

SoundCommandView SoundCommandViewOf(EngineContext& ctx) {
  return {SoundChannels(ctx),         ctx.modes,
          ctx.script.characters,      ctx.script.config.testSoundNames,
          ctx.script.musicWakeups,    ctx.script.threads[kSceneThread],
          {ctx.services, ctx}};
}

namespace {

// The VM's sound services.
int ChannelPlayingHook(EngineContext& ctx, int n) { return IsEffectPlaying(ctx, n) ? 1 : 0; }
void StopChannelHook(EngineContext& ctx, int n) { StopEffect(ctx, n); }
void ClearLoopMarkHook(EngineContext& ctx, int n) {
  if (n >= 1 && n <= kEffectCount) ctx.soundSystem.channelLoop[size_t(n + 3)] = 0;
}
void ApplyVolumesHook(EngineContext& ctx, int which) {
  const SoundChannels ch(ctx);
  if (which & 1) ApplyMusicVolume(ch);
  if ((which & 2) && ChannelHasVoice(ch, kVoiceSlot)) ApplyVoiceVolume(ch, ch.sound.speakerIndex);
  if (which & 4)
    for (int n = 1; n <= kEffectCount; ++n) ApplyEffectVolume(ch, n);
}

}  // namespace

void InstallSoundCommands(EngineContext& ctx) {
  InstallCommandRows(ctx, 6, kSoundRowGroup);
  SoundServices& s = ctx.services.sound;
  s.soundChannelPlaying = &ChannelPlayingHook;
  s.stopSoundChannel = &StopChannelHook;
  s.clearChannelLoopMark = &ClearLoopMarkHook;
  s.applyVolumes = &ApplyVolumesHook;
  s.pauseAllChannels = [](EngineContext& c, int pause) { PauseAllChannels(c, pause != 0); };
  s.releaseChannel = [](EngineContext& c, int slot) { ReleaseChannel(c, slot); };
  s.pausePlayingEffects = [](EngineContext& c) { PausePlayingEffects(c); };
  s.isVoicePlaying = [](EngineContext& c) { return IsVoicePlaying(c); };
  // Stopped from outside the voice commands, the voice ends the queue that
  // ran by itself too; otherwise its next voice would start a frame later.
  s.stopVoice = [](EngineContext& c) {
    StopVoice(c);
    c.soundSystem.autoVoiceQueue = 0;
  };
  s.setMessageSpeaker = &SetMessageSpeaker;
  s.startMessageVoice = &StartMessageVoice;
  s.playNextQueuedVoice = &PlayNextQueuedVoice;
  s.cutVoiceOnClick = &CutVoiceOnClick;
  s.restoreChannels = [](EngineContext& c) { return RestoreChannels(c); };
}

}  // namespace tavok
