#pragma once
// One frame of the engine.
namespace tavok {

struct EngineContext;

// Runs one tick; 0 ends the main loop (mode 102, or the end of a "/S" run).
int Tick(EngineContext& ctx);

}  // namespace tavok
