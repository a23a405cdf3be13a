#pragma once
// Group 6: the scripts' sound commands.
namespace tavok {

struct EngineContext;
struct ScriptThread;
struct CommandRowGroup;

// Reads the sub-command and its operands and runs it; 0 (the thread stops)
// only for an unknown sub-command or a command cut off by the end of the code.
int RunSoundCommand(EngineContext& ctx, ScriptThread& t, int slot);
// Its rows, installed with InstallCommandRows.
extern const CommandRowGroup kSoundRowGroup;

// Installs group 6 and ctx.services.sound (the effect wait of the
// dispatcher, level changes, the voices of the message window).
void InstallSoundCommands(EngineContext& ctx);

}  // namespace tavok
