#pragma once
// Group 4: the event hook commands.
namespace tavok {

struct EngineContext;
struct ScriptThread;
struct CommandRowGroup;

// Runs one group 4 command (the group byte is consumed); 0 stops the thread.
int RunHookCommand(EngineContext& ctx, ScriptThread& t, int slot);
// Its rows, installed with InstallCommandRows.
extern const CommandRowGroup kHookRowGroup;

}  // namespace tavok
