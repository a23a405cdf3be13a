// Parallel script slots: started from exported entries, run once per frame.
#include "script/parallel_slots.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/dispatcher.h"

namespace tavok {
namespace {

// In RunParallelSlots this setting acts on the slots as skip mode does.
bool Cut(const EngineContext& ctx) { return ctx.systemData.screenEffect == 2; }

}  // namespace

void StopParallelSlot(EngineContext& ctx, int k) {
  // k must already be within 1..kSlotCount; StartParallelSlot checks it before calling.
  ParallelSlot& slot = ctx.script.parallelSlots[size_t(k - 1)];
  if (slot.active) {
    // An active slot is run to its end, not dropped halfway, so the rest of its script still takes
    // effect. The two mode flags are cleared afterwards so that they do not carry over into what
    // runs next.
    RunThreadToEnd(ctx, slot.thread, k);
    ctx.modes.instantRun = 0;
    ctx.modes.transitionActive = 0;
  }
  slot.active = 0;
}

int StartParallelSlot(EngineContext& ctx, int k, int32_t entry, int loop, int stepAlways) {
  if (k < 1 || k > kSlotCount) return 0;
  // An entry number out of range, such as 0, is the way to stop a slot.
  if (entry < 1 || entry > kLabelCount) {
    StopParallelSlot(ctx, k);
    return 1;
  }
  const GlobalEntries& entries = ctx.script.globalEntries;
  ScriptThread* source = entries.entryThread[size_t(entry - 1)];
  // A slot that is already running goes on untouched in this case.
  if (!source) {
    TV_DEBUG("vm", "slot %d: no loaded script exports entry %d", k, entry);
    return 1;
  }
  ParallelSlot& slot = ctx.script.parallelSlots[size_t(k - 1)];
  // An active slot is replaced at once, without the run to the end that StopParallelSlot makes.
  slot.active = 1;
  slot.loop = loop;
  slot.stepAlways = stepAlways;
  slot.entry = entry - 1;
  const char* name = slot.thread.traceName;
  slot.thread = *source;  // shares the exporting thread's code
  slot.thread.traceName = name;
  slot.startOffset = entries.entryOffset[size_t(entry - 1)];
  // The copy also brought the source's position and run state, so the start must come after it.
  // The offset is kept in the slot for restarting a loop.
  StartThreadAt(slot.thread, slot.startOffset);
  slot.layerMarks.fill(0);
  return 1;
}

void RunSlotsToEnd(EngineContext& ctx, bool onlyStepless) {
  for (int k = 1; k <= kSlotCount; ++k) {
    ParallelSlot& slot = ctx.script.parallelSlots[size_t(k - 1)];
    if (!slot.active || (onlyStepless && slot.stepAlways)) continue;
    // The slot stays active here; whether it loops or retires is decided in RunParallelSlots.
    RunThreadToEnd(ctx, slot.thread, k);
    ctx.modes.instantRun = 0;
    ctx.modes.transitionActive = 0;
  }
}

void ClearParallelSlots(EngineContext& ctx) {
  for (ParallelSlot& slot : ctx.script.parallelSlots) {
    const char* name = slot.thread.traceName;
    // Slots are emptied without running their scripts out; only the log name survives.
    slot = ParallelSlot{};
    slot.thread.traceName = name;
  }
}

void MarkLayerInSlots(std::array<ParallelSlot, kSlotCount>& slots, int layer) {
  if (layer < 1 || layer > kLayerCount) return;
  // Idle slots are marked too; starting a slot clears its marks.
  for (ParallelSlot& slot : slots) slot.layerMarks[size_t(layer - 1)] = 1;
}

void RunParallelSlots(EngineContext& ctx) {
  if (ctx.modes.engineState != kModeTitle && ctx.modes.engineState != kModeGame) return;
  if (ctx.modes.moviePlaying) return;
  for (int k = 1; k <= kSlotCount; ++k) {
    ParallelSlot& slot = ctx.script.parallelSlots[size_t(k - 1)];
    if (!slot.active) continue;
    // Worked out anew for each slot, since the script of an earlier slot may have changed the
    // modes.
    const bool hurry = ctx.modes.skipMode || Cut(ctx);
    if (!slot.stepAlways && hurry) {
      RunThreadToEnd(ctx, slot.thread, k);
      ctx.modes.instantRun = 0;
      ctx.modes.transitionActive = 0;
    } else {
      RunThread(ctx, slot.thread, k);
    }
    if (slot.thread.running) continue;
    // The modes are read again because the thread has just run. While hurrying, even a looping
    // slot retires, stepAlways or not. A restarted loop first runs on the next call.
    if (slot.loop && !ctx.modes.skipMode && !Cut(ctx))
      StartThreadAt(slot.thread, slot.startOffset);
    else
      slot.active = 0;
  }
}

}  // namespace tavok
