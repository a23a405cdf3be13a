#pragma once
// Voices of messages: matching a speaker to the character table, the voice
// of a starting message, and the further voices queued within it.
#include <cstdint>

namespace tavok {

struct CharacterTable;
struct EngineContext;
struct SoundSystem;

// The first character whose name equals the speaker (or whose name is empty),
// or one of whose aliases does; -1 when none matches.
int FindCharacter(const CharacterTable& table, const char* speaker);

// Records the current message's speaker for the sound commands (sub 7 uses
// it) without starting anything.
void SetMessageSpeaker(EngineContext& ctx, const char* voiceName);

// The message window calls this when a message with a speaker starts while a
// voice is set (channelOn[2]), except while skipping or fast-forwarding
// without a stop request. Returns the character index found (speakerIndex).
int StartMessageVoice(EngineContext& ctx, const char* voiceName);

// Forgets the voice set for the next message (a message without a speaker
// does this too).
void ClearSetVoice(SoundSystem& s);

// At a click that moves on from a message: plays the next queued voice of the
// message; false when none is left (or fast-forwarding).
bool PlayNextQueuedVoice(EngineContext& ctx);

// A click ends a message whose voice still plays: cut it if the player asked.
void CutVoiceOnClick(EngineContext& ctx);

}  // namespace tavok
