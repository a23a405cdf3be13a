// Group 4: event hook commands. Layers are 1..310.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kHook[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) {sub, mnemonic, signature, summary},
#include "script/commands/hook_commands.inc"
#undef TAVOK_COMMAND
};

}  // namespace

std::span<const CommandInfo> HookCommands() { return kHook; }

}  // namespace tavok::commands
