#pragma once
// Parallel script slots 1..8: copies of exporting threads run once per frame.
#include <array>
#include <cstdint>

#include "script/script_state.h"

namespace tavok {

struct EngineContext;

// Tick step: runs the active slots in modes 1 and 2 (unless a movie plays).
void RunParallelSlots(EngineContext& ctx);

// Flow command 32: starts slot 1..8 at entry 1..2048, or stops it (entry out
// of range). Returns 0 only for a slot outside 1..8.
int StartParallelSlot(EngineContext& ctx, int slot, int32_t entry, int loop, int stepAlways);
void StopParallelSlot(EngineContext& ctx, int slot);

// Runs the active slots to their end within this frame (instantRun set
// meanwhile, transitionActive cleared after each); with `onlyStepless`, only
// the slots that do not step every frame. The slots stay active.
void RunSlotsToEnd(EngineContext& ctx, bool onlyStepless);

// Makes every slot inactive and clears it (mode changes).
void ClearParallelSlots(EngineContext& ctx);

// A non-slot thread loaded a picture into layer 1..310: mark it in all slots.
void MarkLayerInSlots(std::array<ParallelSlot, kSlotCount>& slots, int layer);

}  // namespace tavok
