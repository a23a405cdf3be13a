// Group 1: configuration commands.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

// One row per entry of the included list. The macro drops the handler argument, so no handler has
// to be declared here.
constexpr CommandInfo kConfig[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) {sub, mnemonic, signature, summary},
#include "script/commands/config_commands.inc"
#undef TAVOK_COMMAND
};

}  // namespace

std::span<const CommandInfo> ConfigCommands() { return kConfig; }

}  // namespace tavok::commands
