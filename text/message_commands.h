#pragma once
// Command group 5: the message window's script commands.
namespace tavok {

struct EngineContext;
struct ScriptThread;
struct CommandRowGroup;

// Reads the sub-opcode and its operands (the group byte is consumed) and runs
// it; 0 fails the command and stops the thread.
int RunMessageCommand(EngineContext& ctx, ScriptThread& t, int slot);
// Its rows, installed with InstallCommandRows.
extern const CommandRowGroup kMessageRowGroup;

}  // namespace tavok
