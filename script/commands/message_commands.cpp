// Group 5: message text commands.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kMessage[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) {sub, mnemonic, signature, summary},
#include "script/commands/message_commands.inc"
#undef TAVOK_COMMAND
};

}  // namespace

// The span points at a constant array with static storage, so callers may keep it for the whole
// run.
std::span<const CommandInfo> MessageCommands() { return kMessage; }

}  // namespace tavok::commands
