// The group table and the VM's flow-command table.
#include "script/command_groups.h"

#include <cstdlib>
#include <ctime>

#include "engine/engine_context.h"
#include "script/command_rows.h"
#include "script/commands/command_table.h"
#include "script/flow_commands.h"

namespace tavok {

GroupHandlerTable DefaultGroupHandlers() {
  GroupHandlerTable table{};
  table[0] = &RunFlowCommand;
  table[1] = &RunConfigCommand;
  return table;
}

bool InstallCommandRows(EngineContext& ctx, int group, const CommandRowGroup& rows) {
  // The rows' costs are those of the group they were indexed for.
  if (rows.index->group != group || !InstallGroupHandler(ctx, group, rows.entry)) return false;
  ctx.script.groupRows[size_t(group)] = {&rows, rows.handlers ? &(ctx.script.*rows.handlers) : &rows.index->handlers};
  return true;
}

bool InstallGroupHandler(EngineContext& ctx, int group, GroupHandler handler) {
  if (group < 0 || group >= kGroupCount) return false;
  ctx.script.groupHandlers[size_t(group)] = handler;
  return true;
}

bool InstallFlowCommand(EngineContext& ctx, int subop, FlowCommand command) {
  // Only a command with a row can run: the row gives its operands.
  if (subop < 0 || subop >= kFlowSubops || !commands::FindCommand(commands::kGroupFlow, subop)) return false;
  ctx.script.flowCommands[size_t(subop)] = command;
  return true;
}

ScriptState::ScriptState() : groupHandlers(DefaultGroupHandlers()), flowCommands(DefaultFlowCommands()) {
  groupRows[0] = {&kFlowRowGroup, &flowCommands};
  groupRows[1] = {&kConfigRowGroup, &kConfigRowGroup.index->handlers};
  static const char* const kNames[kThreadCount] = {"T0", "T1", "T2", "T3", "T4", "T5",
                                                   "T6", "T7", "T8", "T9", "T10"};
  static const char* const kSlotNames[kSlotCount] = {"slot 1", "slot 2", "slot 3", "slot 4",
                                                     "slot 5", "slot 6", "slot 7", "slot 8"};
  for (int i = 0; i < kThreadCount; ++i) threads[size_t(i)].traceName = kNames[i];
  for (int i = 0; i < kSlotCount; ++i) parallelSlots[size_t(i)].thread.traceName = kSlotNames[i];
  startupThread.traceName = "startup";
  // Random operands use the C library generator, seeded once per engine context.
  std::srand(unsigned(std::time(nullptr)));
}

}  // namespace tavok
