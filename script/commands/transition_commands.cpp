// Group 3: transitions, screen effects, colour filter and movie.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kTransition[] = {
    {0, "fx.transition", "nsnb", "kind, rule picture (<= 255 bytes), ms, keep text: scene transition"},
    {1, "fx.effect", "nnb", "kind, ms, keep text: screen effect"},
    {2, "fx.filter", "n", "kind (0 none, 1 grey, 2 sepia, 3 negative): colour filter"},
    {3, "fx.movie", "sb", "file name (<= 67 bytes), skippable: play a movie"},
};

}  // namespace

std::span<const CommandInfo> TransitionCommands() { return kTransition; }

}  // namespace tavok::commands
