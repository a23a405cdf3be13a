#include "sound/sound_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/command_groups.h"
#include "script/operands.h"
#include "sound/channels.h"
#include "sound/character_voices.h"

namespace tavok {
namespace {

constexpr size_t kMaxNameOperand = 1024;  // longer names cannot be files anyway

void StoreName(ChannelName& dest, const std::string& name) {
  dest.fill(0);
  std::memcpy(dest.data(), name.data(), std::min(name.size(), dest.size() - 1));
}

// A duration in milliseconds as frames: t / (1000 / framesPerSecond).
int DurationFrames(const EngineContext& ctx, int32_t ms) {
  const int fps = ctx.modes.framesPerSecond > 0 ? ctx.modes.framesPerSecond : 30;
  return ms / (1000 / fps);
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
  const int frames = MusicFadesAllowed(ctx) ? DurationFrames(ctx, duration) : 0;
  if (ctx.modes.jumpToUnread) return;
  if (LoadChannel(ctx, kMusicSlot, name.c_str())) {
    ApplyMusicVolume(ctx);
    FadeInMusic(ctx, frames, loop);
  }
}

void StopMusic(EngineContext& ctx, int32_t duration) {
  SoundSystem& s = ctx.soundSystem;
  ClearWakeups(ctx);
  const int frames = MusicFadesAllowed(ctx) ? DurationFrames(ctx, duration) : 0;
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
  const SoundTextHooks& h = s.textHooks;
  if (h.novelMode && h.recordNovelVoice && h.novelMode(ctx)) h.recordNovelVoice(ctx, name.c_str(), 1);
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
  const SoundTextHooks& h = s.textHooks;
  if (row < 1 || row > 11 || !h.backlogFirstShownEntry || !h.backlogEntryVoices) return;
  const int32_t entry = std::max(0, h.backlogFirstShownEntry(ctx)) + row - 1;
  BacklogVoices voices;
  if (!h.backlogEntryVoices(ctx, entry, voices)) return;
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
  const SoundTextHooks& h = s.textHooks;
  if (h.novelMode && h.recordNovelVoice && h.novelMode(ctx)) h.recordNovelVoice(ctx, name.c_str(), 0);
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

}  // namespace

int RunSoundCommand(EngineContext& ctx, ScriptThread& t, int) {
  const int sub = ReadByte(t);
  if (t.Overran()) return 0;
  // Operands first, in their table order; a command cut off does nothing.
  switch (sub) {
    case 0: {
      const std::string name = ReadStringValue(t, kMaxNameOperand);
      const int loop = ReadByte(t);
      const int32_t duration = ReadOperand(t, ctx);
      if (t.Overran()) return 0;
      PlayMusic(ctx, name, loop, duration);
      return 1;
    }
    case 1: {
      const int32_t duration = ReadOperand(t, ctx);
      if (t.Overran()) return 0;
      StopMusic(ctx, duration);
      return 1;
    }
    case 2: {
      const std::string name = ReadStringValue(t, kMaxNameOperand);
      if (t.Overran()) return 0;
      SetNextVoice(ctx, name);
      return 1;
    }
    case 3: ClearSetVoice(ctx); return 1;
    case 4: {
      const int32_t n = ReadOperand(t, ctx);
      const std::string name = ReadStringValue(t, kMaxNameOperand);
      if (t.Overran()) return 0;
      LoadEffect(ctx, n, name);
      return 1;
    }
    case 5: {
      const int32_t n = ReadOperand(t, ctx);
      const int loop = ReadByte(t);
      if (t.Overran()) return 0;
      StartEffect(ctx, n, loop);
      return 1;
    }
    case 6: {
      const int32_t n = ReadOperand(t, ctx);
      if (t.Overran()) return 0;
      EndEffect(ctx, n);
      return 1;
    }
    case 7: PlaySetVoiceNow(ctx); return 1;
    case 8: {
      const int32_t row = ReadOperand(t, ctx);
      if (t.Overran()) return 0;
      ReplayBacklogVoices(ctx, row);
      return 1;
    }
    case 9: {
      const int32_t n = ReadOperand(t, ctx);
      if (t.Overran()) return 0;
      if (n >= 1 && n <= kEffectCount) WaitForEffect(ctx, t, n);
      return 1;
    }
    case 10: {
      const std::string name = ReadStringValue(t, kMaxNameOperand);
      if (t.Overran()) return 0;
      QueueVoice(ctx, name);
      return 1;
    }
    case 11: {
      const int kind = ReadByte(t);
      const int32_t a = ReadOperand(t, ctx);
      const int32_t b = ReadOperand(t, ctx);
      if (t.Overran()) return 0;
      PlayTestSound(ctx, kind, a, b);
      return 1;
    }
    case 12: {
      const int32_t c = ReadOperand(t, ctx);
      const int32_t x = ReadOperand(t, ctx);
      const int32_t y = ReadOperand(t, ctx);
      const int32_t z = ReadOperand(t, ctx);
      if (t.Overran()) return 0;
      PlayCharacterTestVoice(ctx, c, x, y, z);
      return 1;
    }
    case 13: ReleaseChannel(ctx, kTestSlot); return 1;
    case 14: {
      const int32_t time = ReadOperand(t, ctx);
      const int32_t label = ReadOperand(t, ctx);
      if (t.Overran()) return 0;
      AddMusicWakeup(ctx, t, time, label);
      return 1;
    }
    default: return 0;
  }
}

void InstallSoundCommands(EngineContext& ctx) {
  InstallGroupHandler(ctx, 6, &RunSoundCommand);
  VmHooks& h = ctx.script.hooks;
  h.soundChannelPlaying = &ChannelPlayingHook;
  h.stopSoundChannel = &StopChannelHook;
  h.clearChannelLoopMark = &ClearLoopMarkHook;
  h.applyVolumes = &ApplyVolumesHook;
  MessageSoundHooks& m = ctx.text.sound;
  m.isVoicePlaying = &IsVoicePlaying;
  m.setMessageSpeaker = &SetMessageSpeaker;
  m.startMessageVoice = &StartMessageVoice;
  m.playNextQueuedVoice = &PlayNextQueuedVoice;
  m.cutVoiceOnClick = &CutVoiceOnClick;
  m.stopVoice = &StopVoice;
  m.restoreChannels = &RestoreChannels;
}

}  // namespace tavok
