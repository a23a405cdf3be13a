#pragma once
// The bytecode dispatcher: one turn of one thread.
namespace tavok {

struct EngineContext;
struct ScriptThread;

// Checks the thread's waits, then decodes and runs commands until one waits,
// the thread stops or a command fails. slot is 0, or 1..8 for parallel slots.
// Always returns 1.
int RunThread(EngineContext& ctx, ScriptThread& thread, int slot);

// Runs a thread turn after turn until it stops, with instantRun set so that
// waits are not kept (skip mode, stopping a slot); restores instantRun after.
void RunThreadToEnd(EngineContext& ctx, ScriptThread& thread, int slot);

}  // namespace tavok
