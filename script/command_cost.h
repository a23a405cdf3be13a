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

// The cost of the command with this group byte and sub-opcode.
uint32_t CommandCost(uint8_t group, uint8_t subop);

}  // namespace tavok
