// Group 6: sound commands. Effects are 1..8.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kSound[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) {sub, mnemonic, signature, summary},
#include "script/commands/sound_commands.inc"
#undef TAVOK_COMMAND
};

}  // namespace

std::span<const CommandInfo> SoundCommands() { return kSound; }

}  // namespace tavok::commands
