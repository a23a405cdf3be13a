#include "sound/sound_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/command_groups.h"
#include "script/command_rows.h"
#include "sound/channels.h"
#include "sound/character_voices.h"

namespace tavok {
namespace {

constexpr size_t kMaxNameOperand = 1024;  // longer names cannot be files anyway

void StoreName(ChannelName& dest, const std::string& name) {
  dest.fill(0);
  std::memcpy(dest.data(), name.data(), std::min(name.size(), dest.size() - 1));
}

bool MusicFadesAllowed(const EngineContext& ctx) {
  return !ctx.modes.skipMode && !ctx.modes.fastForward && ctx.systemData.soundEnabled && ctx.systemData.musicEnabled;
}

void ClearWakeups(EngineContext& ctx) {
  for (MusicWakeup& w : ctx.script.musicWakeups) w = MusicWakeup{};
}

void PlayMusic(EngineContext& ctx, const std::string& name, int loop, int32_t duration) {
  SoundSystem& s = ctx.soundSystem;
  ClearWakeups(ctx);
  s.channelOn[kMusicSlot] = 1;
  s.channelLoop[kMusicSlot] = loop;
  if (name == s.channelNames[kMusicSlot].data()) return;  // the current music goes on
  StoreName(s.channelNames[kMusicSlot], name);
  const int frames = MusicFadesAllowed(ctx) ? ctx.modes.FramesFor(duration) : 0;
  if (ctx.modes.jumpToUnread) return;
  if (LoadChannel(ctx, kMusicSlot, name.c_str())) {
    ApplyMusicVolume(ctx);
    FadeInMusic(ctx, frames, loop);
  }
}

void StopMusic(EngineContext& ctx, int32_t duration) {
  SoundSystem& s = ctx.soundSystem;
  ClearWakeups(ctx);
  const int frames = MusicFadesAllowed(ctx) ? ctx.modes.FramesFor(duration) : 0;
  if (!ctx.modes.jumpToUnread) FadeOutMusic(ctx, frames);
  s.channelNames[kMusicSlot].fill(0);
  s.channelOn[kMusicSlot] = 0;
  s.channelLoop[kMusicSlot] = 0;
}

void SetNextVoice(EngineContext& ctx, const std::string& name) {
  SoundSystem& s = ctx.soundSystem;
  s.channelOn[kVoiceSlot] = 1;
  s.channelLoop[kVoiceSlot] = 0;
  StoreName(s.channelNames[kVoiceSlot], name);
  s.voiceQueuePos = s.voiceQueueCount = 0;
  for (ChannelName& n : s.voiceQueue) n.fill(0);
  if (ctx.services.text.novelMode(ctx)) ctx.services.text.recordNovelVoice(ctx, name.c_str(), 1);
}

void LoadEffect(EngineContext& ctx, int n, const std::string& name) {
  if (n < 1 || n > kEffectCount) return;
  SoundSystem& s = ctx.soundSystem;
  StoreName(s.channelNames[size_t(n + 3)], name);
  s.channelOn[size_t(n + 3)] = 0;
  s.channelLoop[size_t(n + 3)] = 0;
  if (!ctx.modes.jumpToUnread) LoadChannel(ctx, n + 3, name.c_str());
}

void StartEffect(EngineContext& ctx, int n, int loop) {
  if (n < 1 || n > kEffectCount) return;
  SoundSystem& s = ctx.soundSystem;
  s.channelOn[size_t(n + 3)] = 1;
  s.channelLoop[size_t(n + 3)] = loop;
  if (ctx.modes.jumpToUnread) return;
  ApplyEffectVolume(ctx, n);
  PlayEffect(ctx, n, loop);
}

void EndEffect(EngineContext& ctx, int n) {
  if (n < 1 || n > kEffectCount) return;
  if (!ctx.modes.jumpToUnread) StopEffect(ctx, n);
  ctx.soundSystem.channelOn[size_t(n + 3)] = 0;
  ctx.soundSystem.channelLoop[size_t(n + 3)] = 0;
}

void PlaySetVoiceNow(EngineContext& ctx) {
  SoundSystem& s = ctx.soundSystem;
  const int k = FindCharacter(ctx, s.messageVoiceName.c_str());
  StopVoice(ctx);
  if (!LoadChannel(ctx, kVoiceSlot, s.channelNames[kVoiceSlot].data())) return;
  ApplyVoiceVolume(ctx, k);
  PlayVoice(ctx);
  s.autoVoiceQueue = 1;
  s.voiceQueuePos = 0;
}

void ReplayBacklogVoices(EngineContext& ctx, int32_t row) {
  SoundSystem& s = ctx.soundSystem;
  if (row < 1 || row > 11) return;
  const int32_t entry = std::max(0, ctx.services.text.backlogFirstShownEntry(ctx)) + row - 1;
  BacklogVoices voices;
  if (!ctx.services.text.backlogEntryVoices(ctx, entry, voices)) return;
  const int k = FindCharacter(ctx, voices.speaker.c_str());
  StopVoice(ctx);
  if (!LoadChannel(ctx, kVoiceSlot, voices.firstVoice.c_str())) {
    TV_DEBUG("sound", "backlog row %d: entry %d has no voice to replay (\"%s\")", row, entry,
             voices.firstVoice.c_str());
    return;
  }
  ApplyVoiceVolume(ctx, k);
  PlayVoice(ctx);
  TV_DEBUG("sound", "backlog row %d: replaying entry %d, \"%s\" and %zu more", row, entry,
           voices.firstVoice.c_str(), voices.queued.size());
  s.backlogVoiceActive = 1;
  s.backlogVoiceEntry = entry;
  s.backlogVoiceCharacter = k;
  s.backlogVoicePos = 0;
  s.backlogVoiceNames = voices.queued;
  s.backlogVoiceCount = int32_t(voices.queued.size());
}

void WaitForEffect(EngineContext& ctx, ScriptThread& t, int n) {
  t.waiting = 1;
  t.waitSoundChannel = n;
  const bool sceneOrInstant = &t == &Thread(ctx.script, kSceneThread) || ctx.modes.instantRun;
  const bool hurry = ctx.modes.instantRun || ctx.modes.skipMode || ctx.modes.fastForward || ctx.systemData.screenEffect == 2;
  if (sceneOrInstant && hurry) {
    StopEffect(ctx, n);
    if (n >= 1 && n <= kEffectCount) ctx.soundSystem.channelLoop[size_t(n + 3)] = 0;
    t.waitSoundChannel = 0;
  }
}

void QueueVoice(EngineContext& ctx, const std::string& name) {
  SoundSystem& s = ctx.soundSystem;
  if (s.voiceQueueCount < kVoiceQueueSize) StoreName(s.voiceQueue[size_t(s.voiceQueueCount++)], name);
  if (ctx.services.text.novelMode(ctx)) ctx.services.text.recordNovelVoice(ctx, name.c_str(), 0);
}

void AddMusicWakeup(EngineContext& ctx, ScriptThread& t, int32_t time, int32_t label) {
  if (label < 1 || label > kLabelCount) return;
  for (MusicWakeup& w : ctx.script.musicWakeups) {
    if (w.active) continue;
    w.active = 1;
    w.thread = &t;
    w.time = time;
    w.offset = t.labels[size_t(label - 1)];
    return;
  }
}

// The VM's sound hooks.
int ChannelPlayingHook(EngineContext& ctx, int n) { return IsEffectPlaying(ctx, n) ? 1 : 0; }
void StopChannelHook(EngineContext& ctx, int n) { StopEffect(ctx, n); }
void ClearLoopMarkHook(EngineContext& ctx, int n) {
  if (n >= 1 && n <= kEffectCount) ctx.soundSystem.channelLoop[size_t(n + 3)] = 0;
}
void ApplyVolumesHook(EngineContext& ctx, int which) {
  if (which & 1) ApplyMusicVolume(ctx);
  if ((which & 2) && ChannelHasVoice(ctx, kVoiceSlot)) ApplyVoiceVolume(ctx, ctx.soundSystem.speakerIndex);
  if (which & 4)
    for (int n = 1; n <= kEffectCount; ++n) ApplyEffectVolume(ctx, n);
}

// The handlers: operands first, in their row's order; a command cut off does nothing.
int PlayMusicCommand(CommandCall& c) {
  const std::string name = c.in.String(kMaxNameOperand);
  const int loop = c.in.Byte();
  const int32_t duration = c.in.Number();
  if (c.in.Overran()) return 0;
  PlayMusic(c.ctx, name, loop, duration);
  return 1;
}

int StopMusicCommand(CommandCall& c) {
  const int32_t duration = c.in.Number();
  if (c.in.Overran()) return 0;
  StopMusic(c.ctx, duration);
  return 1;
}

int SetVoiceCommand(CommandCall& c) {
  const std::string name = c.in.String(kMaxNameOperand);
  if (c.in.Overran()) return 0;
  SetNextVoice(c.ctx, name);
  return 1;
}

int ClearVoiceCommand(CommandCall& c) {
  ClearSetVoice(c.ctx);
  return 1;
}

int LoadEffectCommand(CommandCall& c) {
  const int32_t n = c.in.Number();
  const std::string name = c.in.String(kMaxNameOperand);
  if (c.in.Overran()) return 0;
  LoadEffect(c.ctx, n, name);
  return 1;
}

int PlayEffectCommand(CommandCall& c) {
  const int32_t n = c.in.Number();
  const int loop = c.in.Byte();
  if (c.in.Overran()) return 0;
  StartEffect(c.ctx, n, loop);
  return 1;
}

int StopEffectCommand(CommandCall& c) {
  const int32_t n = c.in.Number();
  if (c.in.Overran()) return 0;
  EndEffect(c.ctx, n);
  return 1;
}

int PlayVoiceCommand(CommandCall& c) {
  PlaySetVoiceNow(c.ctx);
  return 1;
}

int BacklogVoiceCommand(CommandCall& c) {
  const int32_t row = c.in.Number();
  if (c.in.Overran()) return 0;
  ReplayBacklogVoices(c.ctx, row);
  return 1;
}

int WaitEffectCommand(CommandCall& c) {
  const int32_t n = c.in.Number();
  if (c.in.Overran()) return 0;
  if (n >= 1 && n <= kEffectCount) WaitForEffect(c.ctx, c.t, n);
  return 1;
}

int QueueVoiceCommand(CommandCall& c) {
  const std::string name = c.in.String(kMaxNameOperand);
  if (c.in.Overran()) return 0;
  QueueVoice(c.ctx, name);
  return 1;
}

int TestSoundCommand(CommandCall& c) {
  const int kind = c.in.Byte();
  const int32_t a = c.in.Number();
  const int32_t b = c.in.Number();
  if (c.in.Overran()) return 0;
  PlayTestSound(c.ctx, kind, a, b);
  return 1;
}

int CharacterTestCommand(CommandCall& c) {
  const int32_t character = c.in.Number();
  const int32_t x = c.in.Number();
  const int32_t y = c.in.Number();
  const int32_t z = c.in.Number();
  if (c.in.Overran()) return 0;
  PlayCharacterTestVoice(c.ctx, character, x, y, z);
  return 1;
}

int TestEndCommand(CommandCall& c) {
  ReleaseChannel(c.ctx, kTestSlot);
  return 1;
}

int WakeupCommand(CommandCall& c) {
  const int32_t time = c.in.Number();
  const int32_t label = c.in.Number();
  if (c.in.Overran()) return 0;
  AddMusicWakeup(c.ctx, c.t, time, label);
  return 1;
}

constexpr CommandRow kRows[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) {sub, mnemonic, signature, &handler},
#include "script/commands/sound_commands.inc"
#undef TAVOK_COMMAND
};
constexpr CommandRowIndex kIndex = IndexRows(kRows, commands::kGroupSound);

}  // namespace

int RunSoundCommand(EngineContext& ctx, ScriptThread& t, int slot) {
  return RunCommandRows(ctx, t, slot, kSoundCommandRows);
}

const CommandRowGroup kSoundCommandRows{&RunSoundCommand, &kIndex, "sound"};

void InstallSoundCommands(EngineContext& ctx) {
  InstallCommandRows(ctx, 6, kSoundCommandRows);
  SoundServices& s = ctx.services.sound;
  s.soundChannelPlaying = &ChannelPlayingHook;
  s.stopSoundChannel = &StopChannelHook;
  s.clearChannelLoopMark = &ClearLoopMarkHook;
  s.applyVolumes = &ApplyVolumesHook;
  s.pauseAllChannels = [](EngineContext& c, int pause) { PauseAllChannels(c, pause != 0); };
  s.releaseChannel = &ReleaseChannel;
  s.pausePlayingEffects = &PausePlayingEffects;
  s.isVoicePlaying = &IsVoicePlaying;
  s.stopVoice = &StopVoice;
  s.setMessageSpeaker = &SetMessageSpeaker;
  s.startMessageVoice = &StartMessageVoice;
  s.playNextQueuedVoice = &PlayNextQueuedVoice;
  s.cutVoiceOnClick = &CutVoiceOnClick;
  s.restoreChannels = &RestoreChannels;
}

}  // namespace tavok
