#pragma once
// What a command weighs against the budget of one turn. A turn ends at a wait;
// a thread that loops without one must still give the frame back, and the
// bound has to hold for loops of file loads as well as of assignments, and it
// has to be the same on every run (it counts work, never time).
#include <cstdint>

namespace tavok {

// One turn may spend this much; a plain command costs 1 (some 40 ns of work),
// so a loop of plain commands is stopped after a fraction of a second.
inline constexpr uint32_t kTurnBudget = 1u << 22;

// A command that reads a file, creates a sound voice and its worker, writes
// a save or rasterises text costs this much: 1024 of them fill a turn (a turn
// nested in another gets half), more than any real screen loads at once (a
// few dozen to a few hundred). Loading the demo's pictures and sounds takes
// some 150 us a command in a release build, so a turn of nothing but loads
// ends within a fifth of a second there, and within a few seconds in the
// sanitizer and coverage builds.
inline constexpr uint32_t kHeavyCommandCost = kTurnBudget / 1024;

// True for the commands that cost kHeavyCommandCost.
constexpr bool IsHeavyCommand(uint8_t group, uint8_t s) {
  switch (group) {
    case 0: return s == 8 || (s >= 16 && s <= 20) || s == 50;  // scene, slot save and load, autosave
    // A mode script loaded and run (1), folder (21), extra archive (23),
    // wallpaper (25), font chooser (29), event sound (31).
    case 1: return s == 1 || s == 21 || s == 23 || s == 25 || s == 29 || s == 31;
    case 2: return s == 0 || s == 18 || s == 20 || s == 22;  // picture, layer text, mask, draw into a layer
    case 3: return s == 0 || s == 3;                          // transition with its rule picture, movie
    case 5: return s == 0;                                    // a message shown rasterises its text
    // Music (0), effect load (4) and start (5), voices played (7, 8), test sounds (11, 12).
    case 6: return s == 0 || s == 4 || s == 5 || s == 7 || s == 8 || s == 11 || s == 12;
    default: return false;
  }
}

// The groups above this have no heavy commands.
inline constexpr int kCostedGroups = 7;

// The cost of the command with this group byte and sub-opcode. The
// dispatcher looks it up in a table it builds from this.
constexpr uint32_t CommandCost(uint8_t group, uint8_t subop) {
  return IsHeavyCommand(group, subop) ? kHeavyCommandCost : 1;
}

}  // namespace tavok
