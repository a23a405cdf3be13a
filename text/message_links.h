#pragma once
// Driving the text links of the message on screen, once per frame in game
// mode, and the empty links of a message the jump to unread text passes over.
#include <string_view>

namespace tavok {

struct EngineContext;
struct TextState;

// Tests the pointer against every link in order of creation and runs the
// label it calls for. False when a link's code started a transition: the rest
// of the message window's frame is skipped.
bool DriveTextLinks(EngineContext& ctx);

// A link's code still runs: the reader cannot advance past the message.
bool LinkThreadRunning(const TextState& ts);

// A message passed over unseen: the show label of each link with empty text
// ("[,*N,...]") runs to its end in a copy of the scene thread, then every
// active parallel slot runs to its end.
void RunPassedOverLinks(EngineContext& ctx, std::string_view text);

}  // namespace tavok
