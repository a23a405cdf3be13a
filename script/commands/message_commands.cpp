// Group 5: message text commands.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kMessage[] = {
    {0, "msg.show", "ns", "id, text: show a message and wait for it"},
    {1, "msg.window", "nnnnnnnn", "frame layer, x, y, size, text, read, link, link hover colours"},
    {2, "msg.name", "nnnnnnn", "layer 1, layer 2, x, y, size, colour, read colour: speaker name"},
    {3, "msg.backlog_colours", "nn", "name colour, text colour of older messages"},
    {4, "msg.wait_hooks", "ll", "end label, start label: routines run when a click wait ends and begins"},
    {5, "msg.novel", "b", "on: novel mode"},
    {6, "msg.novel_clear", "", "clear the novel page"},
    {7, "msg.centre", "bb", "centre lines, centre vertically (novel mode)"},
};

}  // namespace

std::span<const CommandInfo> MessageCommands() { return kMessage; }

}  // namespace tavok::commands
