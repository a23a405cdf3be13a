#pragma once
// The command-group table: the first byte of every command selects one of the
// seven group handlers. Groups 0 (flow) and 1 (configuration) belong to the VM
// and are installed when the script state is constructed; the other groups'
// owners install theirs at start-up (layers 2, transitions 3, hooks 4, text 5,
// sound 6). A group without a handler fails, which stops the thread exactly as
// an unknown group byte does.
#include <array>

namespace tavok {

struct EngineContext;
struct ScriptThread;

inline constexpr int kGroupCount = 7;

// Reads the sub-opcode at the cursor (the group byte is already consumed) and
// the command's operands; returns nonzero on success, 0 stops the thread.
// Only group 2 uses the slot number (0, or 1..8 for parallel slots).
using GroupHandler = int (*)(EngineContext&, ScriptThread&, int slot);
using GroupHandlerTable = std::array<GroupHandler, kGroupCount>;

// One command of a group of table rows (script/command_rows.h).
struct CommandCall;
using CommandHandler = int (*)(CommandCall&);  // nonzero: done; 0 stops the thread
using CommandHandlerTable = std::array<CommandHandler, 256>;

// A group whose commands are all rows as installed in one script state,
// with the handlers it runs; the groups by group byte, empty for the others.
struct CommandRowGroup;
struct InstalledRows {
  const CommandRowGroup* group = nullptr;
  const CommandHandlerTable* handlers = nullptr;
};
using CommandRowGroupTable = std::array<InstalledRows, kGroupCount>;

// One flow command (group 0): a command row's handler.
using FlowCommand = CommandHandler;

// The VM's own group handlers.
int RunFlowCommand(EngineContext& ctx, ScriptThread& t, int slot);
int RunConfigCommand(EngineContext& ctx, ScriptThread& t, int slot);

// The table a fresh script state starts with: groups 0 and 1, others empty.
GroupHandlerTable DefaultGroupHandlers();

// The VM's own row groups.
extern const CommandRowGroup kFlowRowGroup;
extern const CommandRowGroup kConfigRowGroup;

// Installs (or with nullptr removes) the handler of a group 0..6.
bool InstallGroupHandler(EngineContext& ctx, int group, GroupHandler handler);

// Installs a group whose commands are all rows: its entry as the group's
// handler, and its rows for the dispatcher to run directly.
bool InstallCommandRows(EngineContext& ctx, int group, const CommandRowGroup& rows);

// Replaces the handler of one flow sub-command that has a row, for subsystems
// that build the commands the VM leaves as "not built yet" (12, 13-20, 23,
// 48, 50, 55); false for a sub-opcode without a row.
bool InstallFlowCommand(EngineContext& ctx, int subop, FlowCommand command);

}  // namespace tavok
