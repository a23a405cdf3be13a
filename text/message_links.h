#pragma once
// Driving the text links of the message on screen, once per frame in game
// mode. (The empty links of a message the jump to unread text passes over:
// jump_to_unread.h.)

namespace tavok {

struct EngineContext;
struct TextState;

// Tests the pointer against every link in order of creation and runs the
// label it calls for. False when a link's code started a transition: the rest
// of the message window's frame is skipped.
bool DriveTextLinks(EngineContext& ctx);

// A link's code still runs: the reader cannot advance past the message.
bool LinkThreadRunning(const TextState& ts);

}  // namespace tavok
