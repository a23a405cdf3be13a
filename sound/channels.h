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
#include <cstdint>

#include "sound/sound_system.h"

namespace tavok {

// Opens the output the platform chose (the null device when headless, on the
// virtual clock, or without a sound card). False only if it cannot open at all.
bool OpenSoundSystem(EngineContext& ctx);
void CloseSoundSystem(EngineContext& ctx);

// Milliseconds of the music clock.
uint32_t SoundClockNow(EngineContext& ctx);

bool LoadChannel(EngineContext& ctx, int slot, const char* fileName);
void ReleaseChannel(EngineContext& ctx, int slot);
bool ChannelHasVoice(const EngineContext& ctx, int slot);

void StopVoice(EngineContext& ctx);
void PlayVoice(EngineContext& ctx);
bool IsVoicePlaying(EngineContext& ctx);

// Level 0 when d = (a+1)(b+1)(c+1)/1000 is 0, else 65 + 35d for voices and
// 55 + 45d for everything else; stored in volume[slot] and applied.
void SetChannelVolume(EngineContext& ctx, int slot, int a, int b, int c, bool isVoice);
void ApplyMusicVolume(EngineContext& ctx);
void ApplyEffectVolume(EngineContext& ctx, int n);  // effect 1..8
// Character k 0..63, or -1 for a speaker matching no character: then only
// the voice and master settings count.
void ApplyVoiceVolume(EngineContext& ctx, int k);

void PlayEffect(EngineContext& ctx, int n, int loop);
void StopEffect(EngineContext& ctx, int n);
bool IsEffectPlaying(EngineContext& ctx, int n);

void FadeInMusic(EngineContext& ctx, int frames, int loop);
void FadeOutMusic(EngineContext& ctx, int frames);
void StepMusicFades(EngineContext& ctx, bool finishNow);

void PauseAllChannels(EngineContext& ctx, bool pause);
// The effects that are playing pause (the backlog screen); the music goes on.
// PauseAllChannels(false) lets them play again.
void PausePlayingEffects(EngineContext& ctx);
// Lets one paused slot play again (the others stay as they are).
void ResumeChannel(EngineContext& ctx, int slot);
// After a saved game's channel state was restored (or a jump to unread text):
// music and looping effects start again. False when the music marked on
// cannot be loaded.
bool RestoreChannels(EngineContext& ctx);

// Test sounds of the settings (slot 0): kind 0 master, 1 voice, 2 effect,
// 3 music with the dialog's slider values; a character's test voice.
void PlayTestSound(EngineContext& ctx, int kind, int a, int b);
void PlayCharacterTestVoice(EngineContext& ctx, int character, int x, int y, int z);

// Per-frame steps.
void PumpSoundOutput(EngineContext& ctx);  // the null device follows the clock
void UpdateMusicClock(EngineContext& ctx);
void StopSceneEffects(EngineContext& ctx);
void StepVoiceQueues(EngineContext& ctx);
void FireMusicWakeups(EngineContext& ctx);

}  // namespace tavok
