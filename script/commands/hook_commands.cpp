// Group 4: event hook commands. Layers are 1..310.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kHook[] = {
    {0, "hook.on", "nh", "layer, kind (0 leave, 1 over, 2 click, 3 trigger, 4 press) + label: register a routine"},
    {1, "hook.trigger", "nb", "layer, value: set the trigger flag (0 also resets the state)"},
    {2, "hook.role", "nb", "layer, role 0..9: special hook role"},
    {3, "hook.slot_element", "nn", "layer, element 1..12: slot list element of the save and load screens"},
    {4, "hook.backlog_element", "nn", "layer, element 1..11: backlog screen element"},
};

}  // namespace

std::span<const CommandInfo> HookCommands() { return kHook; }

}  // namespace tavok::commands
