#include "sound/channels.h"

#include <cstring>

#include "archive/file_access.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "platform/platform.h"
#include "sound/sound_device.h"
#include "sound/sound_voice.h"

namespace tavok {
namespace {

ISoundVoice* Voice(EngineContext& ctx, int slot) {
  return slot >= 0 && slot < kSoundSlots ? ctx.soundSystem.voices[size_t(slot)].get() : nullptr;
}

bool ValidEffect(int n) { return n >= 1 && n <= kEffectCount; }

void ClearFades(SoundSystem& s) { s.fadeInActive = s.fadeOutActive = 0; }

void SetLevel(ISoundVoice* voice, float level) {
  voice->SetVolume(level);
  voice->WaitIdle();
}

}  // namespace

bool OpenSoundSystem(EngineContext& ctx) {
  SoundOutput output = SoundOutput::Null;
  if (ctx.platform && !ctx.platform->clock().IsVirtual() && ctx.platform->ChooseAudioOutput() == AudioOutput::Sdl)
    output = SoundOutput::Real;
  SoundSystem& s = ctx.soundSystem;
  if (!s.device) {
    s.device = OpenSoundOutput(output, ctx.platform);
    if (s.device && s.recording) StartSoundRecording(*s.device, *s.recording);
  }
  if (!s.device) return false;
  s.device->AdvanceToMillis(SoundClockNow(ctx));  // clock origin
  if (ctx.platform) ctx.platform->SetAudioCloseHook([&ctx] { CloseSoundSystem(ctx); });
  return true;
}

void CloseSoundSystem(EngineContext& ctx) {
  for (int slot = 0; slot < kSoundSlots; ++slot) ReleaseChannel(ctx, slot);
  SoundSystem& s = ctx.soundSystem;
  if (s.device) s.device->SetNullOutput({});
  s.device.reset();  // after the voices, whose buffers live on it
  if (s.recording) {
    TV_INFO("sound", "sound output file: %llu frames", static_cast<unsigned long long>(s.recording->FramesWritten()));
    s.recording.reset();  // the file's sizes are written as it closes
  }
}

uint32_t SoundClockNow(EngineContext& ctx) { return ctx.platform ? ctx.platform->clock().TickCount() : 0; }

bool ChannelHasVoice(const EngineContext& ctx, int slot) {
  return slot >= 0 && slot < kSoundSlots && ctx.soundSystem.voices[size_t(slot)] != nullptr;
}

bool LoadChannel(EngineContext& ctx, int slot, const char* fileName) {
  if (slot < 0 || slot >= kSoundSlots || !fileName) return false;
  ReleaseChannel(ctx, slot);
  SoundSystem& s = ctx.soundSystem;
  std::vector<uint8_t> bytes;
  if (!ReadWholeResource(fileName, &ctx.archives, bytes, 1)) {
    TV_DEBUG("sound", "channel %d: cannot read \"%s\"", slot, fileName);
    return false;
  }
  s.data[size_t(slot)] = std::move(bytes);
  const std::vector<uint8_t>& data = s.data[size_t(slot)];
  s.voices[size_t(slot)] = CreateSoundVoice(s.device.get(), data.data(), uint32_t(data.size()));
  if (!s.voices[size_t(slot)]) TV_WARN("sound", "channel %d: no voice for \"%s\"", slot, fileName);
  return true;
}

void ReleaseChannel(EngineContext& ctx, int slot) {
  ISoundVoice* voice = Voice(ctx, slot);
  if (!voice) return;
  voice->Stop();
  ctx.soundSystem.voices[size_t(slot)].reset();  // the worker ends after the stop
  ctx.soundSystem.data[size_t(slot)] = {};
}

void StopVoice(EngineContext& ctx) {
  ReleaseChannel(ctx, kVoiceSlot);
  ReleaseChannel(ctx, kReservedVoiceSlot);
}

void PlayVoice(EngineContext& ctx) {
  if (ISoundVoice* v = Voice(ctx, kVoiceSlot)) v->Play(0, 0);
}

bool IsVoicePlaying(EngineContext& ctx) {
  ISoundVoice* v = Voice(ctx, kVoiceSlot);
  return v && v->IsPlaying();
}

void SetChannelVolume(EngineContext& ctx, int slot, int a, int b, int c, bool isVoice) {
  ISoundVoice* voice = Voice(ctx, slot);
  if (!voice) return;
  // 64-bit: the settings come from system.dat, which may be damaged.
  const float d = float(int64_t(a + 1LL) * (b + 1LL) * (c + 1LL)) * 0.001f;
  const float level = d == 0.0f ? 0.0f : (isVoice ? 65.0f + 35.0f * d : 55.0f + 45.0f * d);
  ctx.soundSystem.volume[size_t(slot)] = level;
  TV_TRACE("sound", "channel %d level %.2f", slot, double(level));
  SetLevel(voice, level);
}

void ApplyMusicVolume(EngineContext& ctx) {
  SoundSystem& s = ctx.soundSystem;
  const SystemData& set = ctx.systemData;
  ClearFades(s);
  if (set.soundEnabled && set.musicEnabled) {
    SetChannelVolume(ctx, kMusicSlot, set.musicVolume, set.masterVolume, 10, false);
  } else if (ISoundVoice* v = Voice(ctx, kMusicSlot)) {
    s.volume[kMusicSlot] = 0;
    SetLevel(v, 0);
  }
}

void ApplyEffectVolume(EngineContext& ctx, int n) {
  if (!ValidEffect(n)) return;
  const SystemData& set = ctx.systemData;
  if (set.soundEnabled && set.effectEnabled)
    SetChannelVolume(ctx, n + 3, set.effectVolume, set.masterVolume, 10, false);
  else
    SetChannelVolume(ctx, n + 3, -1, -1, -1, false);  // a disabled effect still plays, silently
}

void ApplyVoiceVolume(EngineContext& ctx, int k) {
  const SystemData& set = ctx.systemData;
  const bool known = k >= 0 && k < kVoiceCharacters;
  const bool enabled = set.soundEnabled && set.voiceEnabled && (!known || set.characterVoiceEnabled[size_t(k)]);
  if (!enabled) {
    StopVoice(ctx);  // a disabled voice does not play at all
    return;
  }
  // A speaker outside the table plays as a character at the top setting would.
  const int character = known ? set.characterVoiceVolume[size_t(k)] : 10;
  SetChannelVolume(ctx, kVoiceSlot, set.voiceVolume, set.masterVolume, character, true);
}

void PlayEffect(EngineContext& ctx, int n, int loop) {
  if (!ValidEffect(n)) return;
  if (ISoundVoice* v = Voice(ctx, n + 3)) {
    if (loop) v->PlayLooped(-1, 0);
    else v->Play(0, 0);
  }
}

void StopEffect(EngineContext& ctx, int n) {
  if (!ValidEffect(n)) return;
  if (ISoundVoice* v = Voice(ctx, n + 3)) v->Stop();
}

bool IsEffectPlaying(EngineContext& ctx, int n) {
  if (!ValidEffect(n)) return false;
  ISoundVoice* v = Voice(ctx, n + 3);
  return v && v->IsPlaying();
}

void FadeInMusic(EngineContext& ctx, int frames, int loop) {
  ISoundVoice* v = Voice(ctx, kMusicSlot);
  if (!v) return;
  SoundSystem& s = ctx.soundSystem;
  ClearFades(s);
  if (frames > 0) {
    s.fadeInActive = 1;
    s.fadeInCounter = 0;
    s.fadeInFrom = kFadeFloor;
    s.fadeInTarget = s.volume[kMusicSlot];
    s.fadeInDelta = s.fadeInTarget - kFadeFloor;
    s.fadeInFrames = frames;
    SetLevel(v, kFadeFloor);
  }
  if (loop) v->PlayLooped(-1, 0);
  else v->Play(0, 0);
  s.musicTime = 0;
  s.musicLastTick = SoundClockNow(ctx);
}

void FadeOutMusic(EngineContext& ctx, int frames) {
  SoundSystem& s = ctx.soundSystem;
  ClearFades(s);
  ISoundVoice* v = Voice(ctx, kMusicSlot);
  if (frames > 0 && v) {
    s.fadeOutFrom = s.volume[kMusicSlot];
    s.fadeOutTo = kFadeFloor;
    s.fadeOutDelta = kFadeFloor - s.fadeOutFrom;
    s.fadeOutFrames = frames;
    s.fadeOutCounter = 0;
    s.fadeOutActive = 1;
    SetLevel(v, s.fadeOutFrom);
    if (!(kFadeFloor > s.fadeOutFrom)) return;  // the fade runs
  }
  s.fadeOutActive = 0;  // no fade, or the music is already quieter than the floor
  ReleaseChannel(ctx, kMusicSlot);
}

void StepMusicFades(EngineContext& ctx, bool finishNow) {
  SoundSystem& s = ctx.soundSystem;
  if (s.fadeInActive && Voice(ctx, kMusicSlot)) {
    ISoundVoice* v = Voice(ctx, kMusicSlot);
    if (s.fadeInCounter < s.fadeInFrames && !finishNow) {
      ++s.fadeInCounter;
      SetLevel(v, s.fadeInFrom + s.fadeInDelta * float(s.fadeInCounter) / float(s.fadeInFrames));
    } else {
      SetLevel(v, s.fadeInFrom + s.fadeInDelta);
      s.fadeInActive = 0;
    }
  }
  if (s.fadeOutActive && Voice(ctx, kMusicSlot)) {
    if (s.fadeOutCounter < s.fadeOutFrames && !finishNow) {
      ++s.fadeOutCounter;
      SetLevel(Voice(ctx, kMusicSlot),
               s.fadeOutFrom + s.fadeOutDelta * float(s.fadeOutCounter) / float(s.fadeOutFrames));
    } else {
      s.fadeOutActive = 0;
      ReleaseChannel(ctx, kMusicSlot);
    }
  }
}

void PauseAllChannels(EngineContext& ctx, bool pause) {
  for (int slot = 0; slot < kSoundSlots; ++slot) {
    ISoundVoice* v = Voice(ctx, slot);
    if (!v || v->IsPaused() == pause) continue;
    v->TogglePause();
    v->WaitIdle();
  }
  if (pause && Voice(ctx, kMusicSlot)) ctx.soundSystem.musicLastTick = SoundClockNow(ctx);
}

void PausePlayingEffects(EngineContext& ctx) {
  for (int slot = kFirstEffectSlot; slot < kFirstEffectSlot + kEffectCount; ++slot) {
    ISoundVoice* v = Voice(ctx, slot);
    if (!v || !v->IsPlaying() || v->IsPaused()) continue;
    v->TogglePause();
    v->WaitIdle();
  }
}

void ResumeChannel(EngineContext& ctx, int slot) {
  if (slot < 0 || slot >= kSoundSlots) return;
  ISoundVoice* v = Voice(ctx, slot);
  if (!v || !v->IsPaused()) return;
  v->TogglePause();
  v->WaitIdle();
}

bool RestoreChannels(EngineContext& ctx) {
  SoundSystem& s = ctx.soundSystem;
  ReleaseChannel(ctx, kMusicSlot);
  if (s.channelOn[kMusicSlot]) {
    if (!LoadChannel(ctx, kMusicSlot, s.channelNames[kMusicSlot].data())) return false;
    ApplyMusicVolume(ctx);
    ClearFades(s);
    if (ISoundVoice* v = Voice(ctx, kMusicSlot)) {
      if (s.channelLoop[kMusicSlot]) v->PlayLooped(-1, 0);
      else v->Play(0, 0);
    }
    s.musicTime = 0;
    s.musicLastTick = SoundClockNow(ctx);
  }
  for (int n = 1; n <= kEffectCount; ++n) {
    const int slot = n + 3;
    StopEffect(ctx, n);
    if (s.channelNames[size_t(slot)][0] == 0) continue;
    LoadChannel(ctx, slot, s.channelNames[size_t(slot)].data());
    if (s.channelLoop[size_t(slot)]) {
      ApplyEffectVolume(ctx, n);
      PlayEffect(ctx, n, 1);
    }
  }
  return true;
}

void PlayTestSound(EngineContext& ctx, int kind, int a, int b) {
  if (kind < 0 || kind > 3) return;
  LoadChannel(ctx, kTestSlot, ctx.script.config.testSoundNames[size_t(kind)].data());
  ISoundVoice* v = Voice(ctx, kTestSlot);
  if (!v) return;
  if (kind == 0) SetChannelVolume(ctx, kTestSlot, a, 10, 10, false);
  else SetChannelVolume(ctx, kTestSlot, a, b, 10, kind == 1);
  v->Play(0, 0);
}

void PlayCharacterTestVoice(EngineContext& ctx, int character, int x, int y, int z) {
  if (character < 1 || character > kMaxCharacters) return;
  LoadChannel(ctx, kTestSlot, ctx.script.characters.characters[size_t(character - 1)].testVoice.data());
  ISoundVoice* v = Voice(ctx, kTestSlot);
  if (!v) return;
  SetChannelVolume(ctx, kTestSlot, x, y, z, true);
  v->Play(0, 0);
}

void PumpSoundOutput(EngineContext& ctx) {
  audio::AudioDevice* device = ctx.soundSystem.device.get();
  if (!device || !device->IsNull()) return;
  // Every voice runs its queued commands before time moves and finishes what
  // the step woke it for after, so a run on the virtual clock sees the same
  // cursors and IsPlaying answers every time.
  auto settle = [&ctx] {
    for (const VoiceHandle& v : ctx.soundSystem.voices)
      if (auto* voice = dynamic_cast<CSoundVoice*>(v.get())) voice->WaitSettled();
  };
  settle();
  device->AdvanceToMillis(SoundClockNow(ctx));
  settle();
}

void UpdateMusicClock(EngineContext& ctx) {
  SoundSystem& s = ctx.soundSystem;
  ISoundVoice* v = Voice(ctx, kMusicSlot);
  if (!v) return;
  const uint32_t now = SoundClockNow(ctx);
  if (!v->IsPaused() && v->IsPlaying()) s.musicTime += now - s.musicLastTick;
  s.musicLastTick = now;
}

void StopSceneEffects(EngineContext& ctx) {
  for (int n = 1; n <= kEffectCount; ++n)
    if (ctx.soundSystem.channelOn[size_t(n + 3)] && !ctx.soundSystem.channelLoop[size_t(n + 3)]) StopEffect(ctx, n);
}

void StepVoiceQueues(EngineContext& ctx) {
  SoundSystem& s = ctx.soundSystem;
  if (ctx.modes.engineState == kModeGame && s.autoVoiceQueue && !IsVoicePlaying(ctx) && s.voiceQueuePos < s.voiceQueueCount) {
    StopVoice(ctx);
    if (LoadChannel(ctx, kVoiceSlot, s.voiceQueue[size_t(s.voiceQueuePos)].data())) {
      ApplyVoiceVolume(ctx, s.speakerIndex);
      PlayVoice(ctx);
    }
    ++s.voiceQueuePos;
  }
  if (ctx.modes.engineState == kModeBacklog && s.backlogVoiceActive && !IsVoicePlaying(ctx) &&
      s.backlogVoicePos < s.backlogVoiceCount) {
    StopVoice(ctx);
    const size_t i = size_t(s.backlogVoicePos);
    if (i < s.backlogVoiceNames.size() && LoadChannel(ctx, kVoiceSlot, s.backlogVoiceNames[i].c_str())) {
      ApplyVoiceVolume(ctx, s.backlogVoiceCharacter);
      PlayVoice(ctx);
    }
    ++s.backlogVoicePos;
  }
}

void FireMusicWakeups(EngineContext& ctx) {
  SoundSystem& s = ctx.soundSystem;
  ISoundVoice* music = Voice(ctx, kMusicSlot);
  const int64_t m = music && music->IsPlaying() ? s.musicTime / 100 : 0;
  for (MusicWakeup& w : ctx.script.musicWakeups) {
    if (!w.active || m < w.time) continue;
    w.active = 0;
    ctx.modes.messageActive = 0;
    if (w.thread) {
      w.thread->running = 1;
      w.thread->waiting = 0;
      w.thread->cursor = w.offset;
    }
    break;  // at most one a frame
  }
}

}  // namespace tavok
