// Group 0: flow and system commands.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kFlow[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) {sub, mnemonic, signature, summary},
#include "script/commands/flow_commands.inc"
#undef TAVOK_COMMAND
};

}  // namespace

std::span<const CommandInfo> FlowCommands() { return kFlow; }

}  // namespace tavok::commands
