// Group 1: configuration commands.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kConfig[] = {
    {0, "cfg.title", "s", "title (<= 251 bytes): window caption"},
    {1, "cfg.script", "bs", "k 0..10, file name (<= 63 bytes): script name of a mode"},
    {2, "cfg.var1101", "n", "n 1..310: scene variable 1101"},
    {3, "cfg.character", "sss", "display name, names ('|' separates aliases), test voice: add a character"},
    {4, "cfg.test_sound", "bs", "k 0..3, file name: test sound of a volume slider"},
    {5, "cfg.group2", "nn", "first, last layer: layer group 2"},
    {6, "cfg.group3", "nn", "first, last layer: layer group 3"},
    {7, "cfg.group4", "nn", "first, last layer: layer group 4"},
    {8, "cfg.colour", "nnnnnnn", "n 1..32, text r g b, shadow r g b: colour pair"},
    {9, "cfg.name_marks", "sssb", "open, close, alias mark, show brackets: speaker name marks"},
    {10, "cfg.line_layout", "nn", "full-width characters per line, lines per page"},
    {11, "cfg.kinsoku", "nns", "which (0 no line start, 1 no line end), unused, characters"},
    {12, "cfg.sysmenu_entry", "bl", "routine 0..7, label: system-menu routine entry"},
    {13, "cfg.scene_title", "nss", "scene 1..500, title, subtitle"},
    {14, "cfg.slot_style", "bnnnn", "k, size, colour, width, lines: slot list text style"},
    {15, "cfg.slot_layer", "n", "layer 1..311: layer of the slot list page"},
    {16, "cfg.slot_element", "bnnn", "element 0..6, row 1..10, x, y: slot list element"},
    {17, "cfg.slot_page", "n", "page 1..12: show a slot list page"},
    {18, "cfg.backlog_layout", "nnnnnnn", "rows, name size, name colour, text size, text colour, width, lines"},
    {19, "cfg.backlog_row", "nnnnn", "row, name x, name y, text x, text y"},
    {20, "cfg.backlog_scroll", "n", "direction: scroll the backlog"},
    {21, "cfg.folder", "bs", "k (0 saves, 1 thumbnails, 2 gaiji), folder"},
    {22, "cfg.sample_colour", "n", "colour 1..32: settings dialog text sample"},
    {23, "cfg.archive", "ss", "folder, archive file: open an extra archive"},
    {24, "cfg.emphasis", "s", "marks: ruby texts applied per character"},
    {25, "cfg.wallpaper", "sn", "file, style: set the desktop wallpaper"},
    {26, "cfg.menu_enable", "bb", "k (0 game menu, 1 backlog), flag"},
    {27, "cfg.settings_screen", "bl", "page 0..2, label: script-drawn settings screen entry"},
    {28, "cfg.setting", "bnn", "k 0..25, i (character), v: change a setting"},
    {29, "cfg.font_chooser", "bnn", "k (0 destroy), x, y: font chooser"},
    {30, "cfg.gaiji", "ss", "find text, gaiji name: add a gaiji pair"},
    {31, "cfg.event_sound", "sss", "event, file, folder: register a desktop event sound"},
};

}  // namespace

std::span<const CommandInfo> ConfigCommands() { return kConfig; }

}  // namespace tavok::commands
