#pragma once
// Operations on the sixteen sound channels (all on the main thread).
//
// What the application calls:
//   start-up:   OpenSoundSystem(ctx) after the platform exists, then
//               InstallSoundCommands(ctx) (group 6 and ctx.services.sound);
//   each tick:  PumpSoundOutput and UpdateMusicClock early in the tick,
//               StopSceneEffects when the scene thread stopped in game mode,
//               StepMusicFades(ctx, ctx.modes.fastForward) with the other fades,
//               StepVoiceQueues after the message window,
//               FireMusicWakeups at the end of the tick;
//   shutdown:   CloseSoundSystem(ctx) (also run by the platform's audio hook).
#include <array>
#include <cstdint>

#include "archive/archive_state.h"
#include "save/system_data.h"
#include "script/character_table.h"
#include "script/config_state.h"
#include "sound/sound_system.h"

namespace tavok {

class Clock;

// What the channel operations touch: the channels, the settings their levels
// follow, the files they load from and the clock the music time counts on.
// A caller holding the whole engine passes it as it is (the conversion picks
// these out); the sound commands pass their view's.
struct SoundChannels {
  SoundSystem& sound;
  const SystemData& settings;
  const ArchiveState& archives;
  Clock* clock;  // none before the platform exists

  SoundChannels(SoundSystem& sound, const SystemData& settings, const ArchiveState& archives, Clock* clock)
      : sound(sound), settings(settings), archives(archives), clock(clock) {}
  SoundChannels(EngineContext& ctx);  // not explicit: see above
};

// Opens the output the platform chose (the null device when headless, on the
// virtual clock, or without a sound card). False only if it cannot open at all.
bool OpenSoundSystem(EngineContext& ctx);
void CloseSoundSystem(EngineContext& ctx);

// Milliseconds of the music clock.
uint32_t SoundClockNow(SoundChannels ch);

bool LoadChannel(SoundChannels ch, int slot, const char* fileName);
void ReleaseChannel(SoundChannels ch, int slot);
bool ChannelHasVoice(SoundChannels ch, int slot);

void StopVoice(SoundChannels ch);
void PlayVoice(SoundChannels ch);
bool IsVoicePlaying(SoundChannels ch);

// Level 0 when d = (a+1)(b+1)(c+1)/1000 is 0, else 65 + 35d for voices and
// 55 + 45d for everything else; stored in volume[slot] and applied.
void SetChannelVolume(SoundChannels ch, int slot, int a, int b, int c, bool isVoice);
void ApplyMusicVolume(SoundChannels ch);
void ApplyEffectVolume(SoundChannels ch, int n);  // effect 1..8
// Character k 0..63, or -1 for a speaker matching no character: then only
// the voice and master settings count.
void ApplyVoiceVolume(SoundChannels ch, int k);

void PlayEffect(SoundChannels ch, int n, int loop);
void StopEffect(SoundChannels ch, int n);
bool IsEffectPlaying(SoundChannels ch, int n);

void FadeInMusic(SoundChannels ch, int frames, int loop);
void FadeOutMusic(SoundChannels ch, int frames);
void StepMusicFades(SoundChannels ch, bool finishNow);

void PauseAllChannels(SoundChannels ch, bool pause);
// The effects that are playing pause (the backlog screen); the music goes on.
// PauseAllChannels(false) lets them play again.
void PausePlayingEffects(SoundChannels ch);
// Lets one paused slot play again (the others stay as they are).
void ResumeChannel(SoundChannels ch, int slot);
// After a saved game's channel state was restored (or a jump to unread text):
// music and looping effects start again. False when the music marked on
// cannot be loaded.
bool RestoreChannels(SoundChannels ch);

// Test sounds of the settings (slot 0): kind 0 master, 1 voice, 2 effect,
// 3 music with the dialog's slider values; a character's test voice.
void PlayTestSound(SoundChannels ch, const std::array<ScriptName, 4>& files, int kind, int a, int b);
void PlayCharacterTestVoice(SoundChannels ch, const CharacterTable& characters, int character, int x, int y, int z);

// Per-frame steps.
void PumpSoundOutput(SoundChannels ch);  // the null device follows the clock
void UpdateMusicClock(SoundChannels ch);
void StopSceneEffects(SoundChannels ch);
void StepVoiceQueues(EngineContext& ctx);
void FireMusicWakeups(EngineContext& ctx);

}  // namespace tavok
