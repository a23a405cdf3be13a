#pragma once
// The jump to the first unread text: the scene runs fast, read messages pass
// unseen, and the first unread one is held and shown with the sound the
// scene has reached.
#include <string_view>

namespace tavok {

struct EngineContext;
struct CommandCall;
struct ScriptThread;

// Flow command 48.
int JumpToUnreadCommand(CommandCall& c);

// A message command met while jumping: the choice links of a passed message
// whose caption is empty ("[,*N,...") still run their label N.
void RunEmptyLinksOfPassedMessage(EngineContext& ctx, std::string_view text);

}  // namespace tavok
