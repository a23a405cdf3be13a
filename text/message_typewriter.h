#pragma once
// The message window's typing logic, free of the rest of the engine: it reads
// settings and flags from a MessageEnv, writes TextState and draws through
// TextState::output. message_engine.h wraps it for the tick.
#include <cstdint>
#include <string_view>

#include "text/message_env.h"
#include "text/text_state.h"

namespace tavok {

// Prepares and shows one message (text already through the gaiji pairs).
// Voice, backlog and read flags are the engine wrapper's.
void StartMessageText(TextState& ts, const MessageEnv& env, int32_t& messageActive, std::string_view text,
                      int32_t id);

// One frame of the typewriter.
void TypeMessageText(TextState& ts, const MessageEnv& env, int32_t& messageActive);

// The reader asked to go on (click, wheel, auto, "\p"): completes the typing,
// or leaves a click wait; at the end of the text closes the message.
void AdvanceMessage(TextState& ts, const MessageEnv& env, int32_t& messageActive);

// Starts a new line at the pen; in novel mode a full page is cleared and
// typing continues at its top.
void BreakMessageLine(TextState& ts);

// Empties the novel page record (count, ids, texts, voices, next position).
void ClearNovelPage(NovelPage& page);

}  // namespace tavok
