#pragma once
// Group 4: the event hook commands.
namespace tavok {

struct EngineContext;
struct ScriptThread;

// Runs one group 4 command (the group byte is consumed); 0 stops the thread.
int RunHookCommand(EngineContext& ctx, ScriptThread& t, int slot);

}  // namespace tavok
