// Group 0: flow and system commands.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kFlow[] = {
    {0, "assign", "bibn", "bank (1 scene, 2 global), number, operation (0 set, 1 add, 2 subtract), value"},
    {1, "if", "nbnbl", "a, comparison (0 =, 1 !=, 2 <, 3 >), b, action (0 jump, 1 call, 2 return), label"},
    {2, "jump", "l", "label: continue there"},
    {3, "call", "l", "label: push the offset after this command, then jump"},
    {4, "return", "", "continue at the last pushed offset"},
    {5, "wait", "nb", "milliseconds, click skips: wait a time"},
    {6, "end", "", "stop the thread"},
    {7, "mode", "b", "mode: change the engine mode (100 returns from a screen)"},
    {8, "scene", "s", "file name (<= 63 bytes): load the next scene script into T7"},
    {9, "quit", "", "end the program after writing system.dat"},
    {10, "sysmenu.open", "b", "routine 0..7: open a system-menu routine"},
    {11, "sysmenu.close", "", "close the system menu and resume"},
    {12, "msgwin.hide", "", "hide the message window while a message is shown"},
    {13, "auto.start", "", "start auto mode"},
    {14, "skip.start", "", "start skip mode"},
    {15, "settings.text", "", "open the text settings"},
    {16, "slot.save", "n", "slot: save to a slot (save screen only)"},
    {17, "slot.load", "n", "slot: load from a slot (load screen only)"},
    {18, "slot.save_pending", "", "save to the slot awaiting overwrite confirmation"},
    {19, "quicksave", "", "quick save (game mode)"},
    {20, "quickload", "", "quick load"},
    {22, "frameskip", "b", "allowed: frame skipping on or off"},
    {23, "wait.layer", "n", "layer: wait until its cell animation ends"},
    {32, "parallel", "nebb", "slot 1..8, entry (0 stops), loop, step always: start or stop a parallel slot"},
    {48, "jump.unread", "", "jump ahead to the first unread text"},
    {49, "nop", "", "nothing"},
    {50, "autosave", "", "request the automatic save (game mode)"},
    {51, "jump.archive_failed", "l", "label: jump if the last extra archive failed to open"},
    {52, "rightclick.label", "l", "label: where a right click starts T9 in mode 8"},
    {53, "wait.click", "", "wait for a click (a second in auto mode)"},
    {54, "skip.barrier", "b", "barrier: stop fast forward, wait one turn"},
    {55, "auto.forced", "bnn", "on, character speed, line speed: forced auto mode"},
};

}  // namespace

std::span<const CommandInfo> FlowCommands() { return kFlow; }

}  // namespace tavok::commands
