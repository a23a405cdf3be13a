#pragma once
// The save subsystem's steps of the frame tick.
namespace tavok {

struct EngineContext;

// Modes 5 and 6: after the screen's script took its turn, the slot list is
// drawn once (in mode 5 once T4 has stopped; in mode 6 once T4 is not running).
void DrawSlotListOnce(EngineContext& ctx, int mode);

// Mode 102: system.dat is written before the program ends.
void WriteSystemDataAtQuit(EngineContext& ctx);

// A requested auto save runs in game mode once no transition runs in a
// running scene.
void RunAutoSave(EngineContext& ctx);

}  // namespace tavok
