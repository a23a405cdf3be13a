// Group 3: transitions, screen effects, colour filter and movie.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kTransition[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) {sub, mnemonic, signature, summary},
#include "script/commands/transition_commands.inc"
#undef TAVOK_COMMAND
};

}  // namespace

std::span<const CommandInfo> TransitionCommands() { return kTransition; }

}  // namespace tavok::commands
