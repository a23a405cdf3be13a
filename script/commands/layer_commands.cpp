// Group 2: layer and picture commands. Layers are 1-based.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kLayer[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) {sub, mnemonic, signature, summary},
#include "script/commands/layer_commands.inc"
#undef TAVOK_COMMAND
};

}  // namespace

std::span<const CommandInfo> LayerCommands() { return kLayer; }

}  // namespace tavok::commands
