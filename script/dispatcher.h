#pragma once
// The bytecode dispatcher: one turn of one thread.
#include <cstdint>

#include "script/command_cost.h"

namespace tavok {

struct EngineContext;
struct ScriptThread;

// The work left to a turn, or to a run of turns within one frame (start-up,
// skipping, a thread run to its end). A turn nested in another (a command
// that runs a mode script) gets half of what the outer one has left and
// spends it from there.
struct TurnBudget {
  uint32_t left = kTurnBudget;
};

// Checks the thread's waits, then decodes and runs commands until one waits,
// the thread stops, a command fails or a quit signal arrives (the thread then
// stays where it is). A thread that spends the budget without waiting is
// stopped with a warning. slot is 0, or 1..8 for parallel slots. Always
// returns 1. The first form gives the turn a budget of its own.
int RunThread(EngineContext& ctx, ScriptThread& thread, int slot);
int RunThread(EngineContext& ctx, ScriptThread& thread, int slot, TurnBudget& budget);

// Runs a thread turn after turn, on one budget, until it stops or a quit
// signal arrives, with instantRun set so that waits are not kept (skip mode,
// stopping a slot); restores instantRun after.
void RunThreadToEnd(EngineContext& ctx, ScriptThread& thread, int slot);

}  // namespace tavok
