/*
 * Finds the character who speaks a message and plays that message's voices. StartMessageVoice
 * stores the speaker, looks up its index and loads the voice already named in channelNames;
 * PlayNextQueuedVoice then works through voiceQueue, taking the level from the speakerIndex left
 * by that start.
 */
#include "sound/character_voices.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_context.h"
#include "sound/channels.h"

namespace tavok {

int FindCharacter(const CharacterTable& table, const char* speaker) {
  const char* who = speaker ? speaker : "";
  const int count = table.characterCount < 0 ? 0 : std::min(table.characterCount, kMaxCharacters);
  for (int i = 0; i < count; ++i) {
    const Character& c = table.characters[size_t(i)];
    // A row with an empty name matches whatever speaker is asked for, so rows after it are not
    // reached.
    if (c.name[0] == 0 || std::strcmp(c.name.data(), who) == 0) return i;
    const int aliases = std::clamp(c.aliasCount, 0, kMaxAliases);
    for (int a = 0; a < aliases; ++a)
      if (std::strcmp(c.aliases[size_t(a)].data(), who) == 0) return i;
  }
  return -1;
}

void SetMessageSpeaker(EngineContext& ctx, const char* voiceName) {
  ctx.soundSystem.messageVoiceName = voiceName ? voiceName : "";
}

int StartMessageVoice(EngineContext& ctx, const char* voiceName) {
  SoundSystem& s = ctx.soundSystem;
  SetMessageSpeaker(ctx, voiceName);
  const int k = FindCharacter(ctx.script.characters, s.messageVoiceName.c_str());
  s.speakerIndex = k;
  if (LoadChannel(ctx, kVoiceSlot, s.channelNames[kVoiceSlot].data())) {
    const SystemData& set = ctx.systemData;
    // An index of -1, or one from kVoiceCharacters up, has no entry in characterVoiceEnabled; such
    // a voice depends on the general switches alone.
    const bool known = k >= 0 && k < kVoiceCharacters;
    if (set.soundEnabled && set.voiceEnabled && (!known || set.characterVoiceEnabled[size_t(k)]))
      ApplyVoiceVolume(ctx, k);
    else
      StopVoice(ctx);
    const bool held = (ctx.modes.fastForward || ctx.script.backlogMode) && !ctx.modes.stopSkipRequest;
    if (!held) PlayVoice(ctx);
  }
  s.autoVoiceQueue = 0;
  return k;
}

void ClearSetVoice(SoundSystem& s) {
  s.channelOn[kVoiceSlot] = 0;
  s.channelLoop[kVoiceSlot] = 0;
  s.channelNames[kVoiceSlot].fill(0);
}

bool PlayNextQueuedVoice(EngineContext& ctx) {
  SoundSystem& s = ctx.soundSystem;
  if (s.voiceQueuePos >= s.voiceQueueCount || ctx.modes.fastForward) return false;
  StopVoice(ctx);
  if (LoadChannel(ctx, kVoiceSlot, s.voiceQueue[size_t(s.voiceQueuePos)].data())) {
    ApplyVoiceVolume(ctx, s.speakerIndex);
    PlayVoice(ctx);
  }
  // Moves on even when the load failed, so a voice that cannot be loaded is passed over and the
  // next call tries the one after it.
  ++s.voiceQueuePos;
  return true;
}

void CutVoiceOnClick(EngineContext& ctx) {
  if (ctx.systemData.voiceCutOnClick && IsVoicePlaying(ctx)) StopVoice(ctx);
}

}  // namespace tavok
