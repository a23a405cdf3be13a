/*
 * Joins the per-group row lists into one table and searches it by group and sub-opcode, or by
 * mnemonic across the groups. Both searches return a pointer to the group's own row, or null.
 */
#include "script/commands/command_table.h"

#include <array>

namespace tavok::commands {

std::span<const CommandGroupInfo> CommandGroups() {
  // Built on the first call. Entries must stay in group-byte order, because FindCommand uses the
  // byte as the index.
  static const std::array<CommandGroupInfo, kGroupCount> groups = {{
      {kGroupFlow, "flow", FlowCommands()},
      {kGroupConfig, "config", ConfigCommands()},
      {kGroupLayer, "layer", LayerCommands()},
      {kGroupTransition, "transition", TransitionCommands()},
      {kGroupHook, "hook", HookCommands()},
      {kGroupMessage, "message", MessageCommands()},
      {kGroupSound, "sound", SoundCommands()},
  }};
  return groups;
}

const CommandInfo* FindCommand(int group, int subOpcode) {
  if (group < 0 || group >= kGroupCount) return nullptr;
  // Rows are sorted by sub-opcode and short; a linear scan is plenty for the
  // disassembler. The VM switches on sub-opcodes directly.
  for (const CommandInfo& c : CommandGroups()[group].commands) {
    if (c.subOpcode == subOpcode) return &c;
  }
  return nullptr;
}

// Without a match *group keeps its old value, so check the result first; group may be null.
const CommandInfo* FindCommandByMnemonic(std::string_view mnemonic, int* group) {
  for (const CommandGroupInfo& g : CommandGroups()) {
    for (const CommandInfo& c : g.commands) {
      if (mnemonic == c.mnemonic) {
        if (group) *group = g.group;
        return &c;
      }
    }
  }
  return nullptr;
}

// An empty signature is valid: the command has no operands.
bool IsValidSignature(std::string_view signature) {
  for (char k : signature) {
    if (std::string_view("nlebish").find(k) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace tavok::commands
