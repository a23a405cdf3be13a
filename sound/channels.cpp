/*
 * Runs the sound channels, where each slot pairs the bytes of a file with the voice made from
 * them. The usual order is LoadChannel, then a level from the settings, then play; ReleaseChannel
 * empties the slot again. Music also has fades that advance one step per call, and a play time
 * that UpdateMusicClock adds up and FireMusicWakeups compares with the times scripts wait for.
 * StepVoiceQueues starts the next queued line once the voice slot is silent.
 */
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

// Gives nullptr for a slot out of range as well as for an empty one, so callers need a single
// check.
ISoundVoice* Voice(SoundSystem& s, int slot) {
  return slot >= 0 && slot < kSoundSlots ? s.voices[size_t(slot)].get() : nullptr;
}

bool ValidEffect(int n) { return n >= 1 && n <= kEffectCount; }

void ClearFades(SoundSystem& s) { s.fadeInActive = s.fadeOutActive = 0; }

void SetLevel(ISoundVoice* voice, float level) {
  voice->SetVolume(level);
  voice->WaitIdle();
}

}  // namespace

SoundChannels::SoundChannels(EngineContext& ctx)
    : SoundChannels(ctx.soundSystem, ctx.systemData, ctx.archives, ctx.platform ? &ctx.platform->clock() : nullptr) {}

bool OpenSoundSystem(EngineContext& ctx) {
  SoundOutput output = SoundOutput::Null;
  // A virtual clock forces the null output, even where a sound card exists.
  if (ctx.platform && !ctx.platform->clock().IsVirtual() && ctx.platform->ChooseAudioOutput() == AudioOutput::Sdl)
    output = SoundOutput::Real;
  SoundSystem& s = ctx.soundSystem;
  // A repeated call keeps the device that is already open and only sets the clock origin and the
  // hook again.
  if (!s.device) {
    s.device = OpenSoundOutput(output, ctx.platform);
    if (s.device && s.recording) StartSoundRecording(*s.device, *s.recording);
  }
  if (!s.device) return false;
  s.device->AdvanceToMillis(SoundClockNow(ctx));  // clock origin
  // The hook holds ctx by reference, so ctx must outlive it.
  if (ctx.platform) ctx.platform->SetAudioCloseHook([&ctx] { CloseSoundSystem(ctx); });
  return true;
}

// May run more than once: empty slots, a missing device and a missing recording are each skipped.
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

uint32_t SoundClockNow(SoundChannels ch) { return ch.clock ? ch.clock->TickCount() : 0; }

bool ChannelHasVoice(SoundChannels ch, int slot) {
  return slot >= 0 && slot < kSoundSlots && ch.sound.voices[size_t(slot)] != nullptr;
}

// True means the file was read, not that it can play: the voice may still be null, so callers look
// it up again. The old sound is released first, so a failed read leaves the slot without a voice.
bool LoadChannel(SoundChannels ch, int slot, const char* fileName) {
  if (slot < 0 || slot >= kSoundSlots || !fileName) return false;
  ReleaseChannel(ch, slot);
  SoundSystem& s = ch.sound;
  std::vector<uint8_t> bytes;
  if (!ReadWholeResource(fileName, &ch.archives, bytes, 1)) {
    TV_DEBUG("sound", "channel %d: cannot read \"%s\"", slot, fileName);
    return false;
  }
  // The voice is created from a pointer into the slot's own buffer, so the bytes must be in place
  // first. ReleaseChannel drops the two in reverse order.
  s.data[size_t(slot)] = std::move(bytes);
  const std::vector<uint8_t>& data = s.data[size_t(slot)];
  s.voices[size_t(slot)] = CreateSoundVoice(s.device.get(), data.data(), uint32_t(data.size()));
  if (!s.voices[size_t(slot)]) TV_WARN("sound", "channel %d: no voice for \"%s\"", slot, fileName);
  return true;
}

// The stored volume of the slot is kept, so it still holds the last level set after the sound is
// gone.
void ReleaseChannel(SoundChannels ch, int slot) {
  ISoundVoice* voice = Voice(ch.sound, slot);
  if (!voice) return;
  voice->Stop();
  ch.sound.voices[size_t(slot)].reset();  // the worker ends after the stop
  ch.sound.data[size_t(slot)] = {};
}

void StopVoice(SoundChannels ch) {
  ReleaseChannel(ch, kVoiceSlot);
  ReleaseChannel(ch, kReservedVoiceSlot);
}

void PlayVoice(SoundChannels ch) {
  if (ISoundVoice* v = Voice(ch.sound, kVoiceSlot)) v->Play(0, 0);
}

bool IsVoicePlaying(SoundChannels ch) {
  ISoundVoice* v = Voice(ch.sound, kVoiceSlot);
  return v && v->IsPlaying();
}

void SetChannelVolume(SoundChannels ch, int slot, int a, int b, int c, bool isVoice) {
  ISoundVoice* voice = Voice(ch.sound, slot);
  if (!voice) return;
  // 64-bit: the settings come from system.dat, which may be damaged.
  const float d = float(int64_t(a + 1LL) * (b + 1LL) * (c + 1LL)) * 0.001f;
  // Zero needs its own case, as the formula would otherwise still give 55 or 65. Music at 5 with
  // master 10 and c 10 gives 6 * 11 * 11 = 726, so d = 0.726 and the level is 87.67.
  const float level = d == 0.0f ? 0.0f : (isVoice ? 65.0f + 35.0f * d : 55.0f + 45.0f * d);
  ch.sound.volume[size_t(slot)] = level;
  TV_TRACE("sound", "channel %d level %.2f", slot, double(level));
  SetLevel(voice, level);
}

void ApplyMusicVolume(SoundChannels ch) {
  SoundSystem& s = ch.sound;
  const SystemData& set = ch.settings;
  // A fade left running would overwrite the new level at its next step. A fade-out cut off here
  // leaves the music playing, since only its last step releases the channel.
  ClearFades(s);
  if (set.soundEnabled && set.musicEnabled) {
    SetChannelVolume(ch, kMusicSlot, set.musicVolume, set.masterVolume, 10, false);
  } else if (ISoundVoice* v = Voice(ch.sound, kMusicSlot)) {
    // Stored as well as applied, because FadeInMusic takes its target from here.
    s.volume[kMusicSlot] = 0;
    SetLevel(v, 0);
  }
}

void ApplyEffectVolume(SoundChannels ch, int n) {
  if (!ValidEffect(n)) return;
  const SystemData& set = ch.settings;
  // Effect n lives in slot n + 3, so effects 1 to 8 use slots 4 to 11. The three -1 values make
  // the product, and so the level, 0.
  if (set.soundEnabled && set.effectEnabled)
    SetChannelVolume(ch, n + 3, set.effectVolume, set.masterVolume, 10, false);
  else
    SetChannelVolume(ch, n + 3, -1, -1, -1, false);  // a disabled effect still plays, silently
}

void ApplyVoiceVolume(SoundChannels ch, int k) {
  const SystemData& set = ch.settings;
  const bool known = k >= 0 && k < kVoiceCharacters;
  // The test for a known speaker comes first because k indexes the table; an unknown one has no
  // switch of its own.
  const bool enabled = set.soundEnabled && set.voiceEnabled && (!known || set.characterVoiceEnabled[size_t(k)]);
  if (!enabled) {
    // This empties the voice slot, so a PlayVoice that follows finds nothing to start.
    StopVoice(ch);  // a disabled voice does not play at all
    return;
  }
  // A speaker outside the table plays as a character at the top setting would.
  const int character = known ? set.characterVoiceVolume[size_t(k)] : 10;
  SetChannelVolume(ch, kVoiceSlot, set.voiceVolume, set.masterVolume, character, true);
}

void PlayEffect(SoundChannels ch, int n, int loop) {
  if (!ValidEffect(n)) return;
  if (ISoundVoice* v = Voice(ch.sound, n + 3)) {
    if (loop) v->PlayLooped(-1, 0);
    else v->Play(0, 0);
  }
}

void StopEffect(SoundChannels ch, int n) {
  if (!ValidEffect(n)) return;
  if (ISoundVoice* v = Voice(ch.sound, n + 3)) v->Stop();
}

bool IsEffectPlaying(SoundChannels ch, int n) {
  if (!ValidEffect(n)) return false;
  ISoundVoice* v = Voice(ch.sound, n + 3);
  return v && v->IsPlaying();
}

// The level must be applied before this call: the stored volume is the fade's target, and
// ApplyMusicVolume afterwards would cancel the fade.
void FadeInMusic(SoundChannels ch, int frames, int loop) {
  ISoundVoice* v = Voice(ch.sound, kMusicSlot);
  if (!v) return;
  SoundSystem& s = ch.sound;
  ClearFades(s);
  if (frames > 0) {
    s.fadeInActive = 1;
    s.fadeInCounter = 0;
    s.fadeInFrom = kFadeFloor;
    s.fadeInTarget = s.volume[kMusicSlot];
    s.fadeInDelta = s.fadeInTarget - kFadeFloor;
    s.fadeInFrames = frames;
    // Set on the voice alone, so that the stored volume keeps the target level.
    SetLevel(v, kFadeFloor);
  }
  if (loop) v->PlayLooped(-1, 0);
  else v->Play(0, 0);
  s.musicTime = 0;
  s.musicLastTick = SoundClockNow(ch);
}

void FadeOutMusic(SoundChannels ch, int frames) {
  SoundSystem& s = ch.sound;
  ClearFades(s);
  ISoundVoice* v = Voice(ch.sound, kMusicSlot);
  if (frames > 0 && v) {
    s.fadeOutFrom = s.volume[kMusicSlot];
    s.fadeOutTo = kFadeFloor;
    s.fadeOutDelta = kFadeFloor - s.fadeOutFrom;
    s.fadeOutFrames = frames;
    s.fadeOutCounter = 0;
    s.fadeOutActive = 1;
    SetLevel(v, s.fadeOutFrom);
    // Fading to a floor above the current level would make the music louder, so that case goes on
    // to the release below.
    if (!(kFadeFloor > s.fadeOutFrom)) return;  // the fade runs
  }
  s.fadeOutActive = 0;  // no fade, or the music is already quieter than the floor
  ReleaseChannel(ch, kMusicSlot);
}

void StepMusicFades(SoundChannels ch, bool finishNow) {
  SoundSystem& s = ch.sound;
  if (s.fadeInActive && Voice(ch.sound, kMusicSlot)) {
    ISoundVoice* v = Voice(ch.sound, kMusicSlot);
    // A fade of 30 frames takes 31 calls: thirty move the level, the last of them to its end
    // value, and one more closes the fade. finishNow closes it in a single call.
    if (s.fadeInCounter < s.fadeInFrames && !finishNow) {
      ++s.fadeInCounter;
      // Computed from the start value each time, so rounding errors do not add up.
      SetLevel(v, s.fadeInFrom + s.fadeInDelta * float(s.fadeInCounter) / float(s.fadeInFrames));
    } else {
      SetLevel(v, s.fadeInFrom + s.fadeInDelta);
      s.fadeInActive = 0;
    }
  }
  if (s.fadeOutActive && Voice(ch.sound, kMusicSlot)) {
    if (s.fadeOutCounter < s.fadeOutFrames && !finishNow) {
      ++s.fadeOutCounter;
      SetLevel(Voice(ch.sound, kMusicSlot),
               s.fadeOutFrom + s.fadeOutDelta * float(s.fadeOutCounter) / float(s.fadeOutFrames));
    } else {
      s.fadeOutActive = 0;
      // The end of a fade-out frees the channel, so the music cannot be resumed without loading it
      // again.
      ReleaseChannel(ch, kMusicSlot);
    }
  }
}

void PauseAllChannels(SoundChannels ch, bool pause) {
  for (int slot = 0; slot < kSoundSlots; ++slot) {
    ISoundVoice* v = Voice(ch.sound, slot);
    // The voice only offers a toggle, so slots already in the wanted state must be skipped or they
    // would flip.
    if (!v || v->IsPaused() == pause) continue;
    v->TogglePause();
    v->WaitIdle();
  }
  if (pause && Voice(ch.sound, kMusicSlot)) ch.sound.musicLastTick = SoundClockNow(ch);
}

void PausePlayingEffects(SoundChannels ch) {
  for (int slot = kFirstEffectSlot; slot < kFirstEffectSlot + kEffectCount; ++slot) {
    ISoundVoice* v = Voice(ch.sound, slot);
    if (!v || !v->IsPlaying() || v->IsPaused()) continue;
    v->TogglePause();
    v->WaitIdle();
  }
}

void ResumeChannel(SoundChannels ch, int slot) {
  if (slot < 0 || slot >= kSoundSlots) return;
  ISoundVoice* v = Voice(ch.sound, slot);
  if (!v || !v->IsPaused()) return;
  v->TogglePause();
  v->WaitIdle();
}

// Only the music can make this fail, and it then returns before the effects are touched. An effect
// that cannot be loaded is passed over.
bool RestoreChannels(SoundChannels ch) {
  SoundSystem& s = ch.sound;
  ReleaseChannel(ch, kMusicSlot);
  if (s.channelOn[kMusicSlot]) {
    if (!LoadChannel(ch, kMusicSlot, s.channelNames[kMusicSlot].data())) return false;
    ApplyMusicVolume(ch);
    ClearFades(s);
    if (ISoundVoice* v = Voice(ch.sound, kMusicSlot)) {
      if (s.channelLoop[kMusicSlot]) v->PlayLooped(-1, 0);
      else v->Play(0, 0);
    }
    s.musicTime = 0;
    s.musicLastTick = SoundClockNow(ch);
  }
  for (int n = 1; n <= kEffectCount; ++n) {
    const int slot = n + 3;
    StopEffect(ch, n);
    if (s.channelNames[size_t(slot)][0] == 0) continue;
    LoadChannel(ch, slot, s.channelNames[size_t(slot)].data());
    // Other effects are loaded but stay silent until something plays them.
    if (s.channelLoop[size_t(slot)]) {
      ApplyEffectVolume(ch, n);
      PlayEffect(ch, n, 1);
    }
  }
  return true;
}

void PlayTestSound(SoundChannels ch, const std::array<ScriptName, 4>& files, int kind, int a, int b) {
  if (kind < 0 || kind > 3) return;
  LoadChannel(ch, kTestSlot, files[size_t(kind)].data());
  // The result of the load needs no test, because a failed one leaves the slot without a voice.
  ISoundVoice* v = Voice(ch.sound, kTestSlot);
  if (!v) return;
  // Kind 0 has one slider, the master, so 10 fills the place of the channel's own setting. Kind 1
  // selects the voice formula.
  if (kind == 0) SetChannelVolume(ch, kTestSlot, a, 10, 10, false);
  else SetChannelVolume(ch, kTestSlot, a, b, 10, kind == 1);
  v->Play(0, 0);
}

void PlayCharacterTestVoice(SoundChannels ch, const CharacterTable& characters, int character, int x, int y, int z) {
  // Characters count from 1 here, while ApplyVoiceVolume takes an index from 0.
  if (character < 1 || character > kMaxCharacters) return;
  LoadChannel(ch, kTestSlot, characters.characters[size_t(character - 1)].testVoice.data());
  ISoundVoice* v = Voice(ch.sound, kTestSlot);
  if (!v) return;
  SetChannelVolume(ch, kTestSlot, x, y, z, true);
  v->Play(0, 0);
}

void PumpSoundOutput(SoundChannels ch) {
  audio::AudioDevice* device = ch.sound.device.get();
  if (!device || !device->IsNull()) return;
  // Every voice runs its queued commands before time moves and finishes what
  // the step woke it for after, so a run on the virtual clock sees the same
  // cursors and IsPlaying answers every time.
  auto settle = [&ch] {
    // The cast gives null for an empty slot, which is then skipped.
    for (const VoiceHandle& v : ch.sound.voices)
      if (auto* voice = dynamic_cast<CSoundVoice*>(v.get())) voice->WaitSettled();
  };
  settle();
  device->AdvanceToMillis(SoundClockNow(ch));
  settle();
}

void UpdateMusicClock(SoundChannels ch) {
  SoundSystem& s = ch.sound;
  ISoundVoice* v = Voice(ch.sound, kMusicSlot);
  if (!v) return;
  const uint32_t now = SoundClockNow(ch);
  if (!v->IsPaused() && v->IsPlaying()) s.musicTime += now - s.musicLastTick;
  // Moves on even when the music is paused, so the pause is not counted later. Playing from 1000
  // to 1016 adds 16; paused calls up to 5000 add nothing, and playing on to 5016 adds 16 more.
  s.musicLastTick = now;
}

void StopSceneEffects(SoundChannels ch) {
  // Looping effects go on; only those marked on without a loop are stopped.
  for (int n = 1; n <= kEffectCount; ++n)
    if (ch.sound.channelOn[size_t(n + 3)] && !ch.sound.channelLoop[size_t(n + 3)]) StopEffect(ch, n);
}

void StepVoiceQueues(EngineContext& ctx) {
  const SoundChannels ch(ctx);
  SoundSystem& s = ch.sound;
  if (ctx.modes.engineState == kModeGame && s.autoVoiceQueue && !IsVoicePlaying(ch) && s.voiceQueuePos < s.voiceQueueCount) {
    StopVoice(ch);
    if (LoadChannel(ch, kVoiceSlot, s.voiceQueue[size_t(s.voiceQueuePos)].data())) {
      ApplyVoiceVolume(ch, s.speakerIndex);
      PlayVoice(ch);
    }
    // Advances even when the load failed, so a missing file is skipped and the next call tries the
    // following entry.
    ++s.voiceQueuePos;
  }
  if (ctx.modes.engineState == kModeBacklog && s.backlogVoiceActive && !IsVoicePlaying(ch) &&
      s.backlogVoicePos < s.backlogVoiceCount) {
    StopVoice(ch);
    const size_t i = size_t(s.backlogVoicePos);
    // The count is kept apart from the list of names, so the index is checked against the list
    // too; an entry beyond it is skipped.
    if (i < s.backlogVoiceNames.size() && LoadChannel(ch, kVoiceSlot, s.backlogVoiceNames[i].c_str())) {
      ApplyVoiceVolume(ch, s.backlogVoiceCharacter);
      PlayVoice(ch);
    }
    ++s.backlogVoicePos;
  }
}

void FireMusicWakeups(EngineContext& ctx) {
  SoundSystem& s = ctx.soundSystem;
  ISoundVoice* music = Voice(ctx.soundSystem, kMusicSlot);
  // Wake-up times are in tenths of a second: a time of 25 fires once musicTime reaches 2500.
  // Without playing music m is 0, so only times of 0 or less fire.
  const int64_t m = music && music->IsPlaying() ? s.musicTime / 100 : 0;
  for (MusicWakeup& w : ctx.script.musicWakeups) {
    if (!w.active || m < w.time) continue;
    // Cleared before the thread is woken, so each wake-up fires once.
    w.active = 0;
    ctx.modes.messageActive = 0;
    if (w.thread) {
      // The thread goes on at the stored offset, whatever it was waiting for.
      w.thread->running = 1;
      w.thread->waiting = 0;
      w.thread->cursor = w.offset;
    }
    // The first due entry in list order wins, not the earliest time; others that are due wait for
    // later calls.
    break;  // at most one a frame
  }
}

}  // namespace tavok
