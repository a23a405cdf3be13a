/*
 * Each of these steps tests the engine's state itself and returns without effect when its moment
 * has not come, so the caller may run them repeatedly.
 */
#include "save/game/save_steps.h"

#include "engine/engine_context.h"
#include "graphics/display/layer_update.h"
#include "save/game/save_game.h"
#include "save/game/slot_list.h"
#include "save/system_data/system_data_file.h"

namespace tavok {

void DrawSlotListOnce(EngineContext& ctx, int mode) {
  if (ctx.modes.engineState != mode || ctx.saves.slotListDrawn) return;
  if (ctx.script.threads[4].running) return;
  // Set before the drawing, and it stays set until ResetSlotList clears it.
  ctx.saves.slotListDrawn = 1;
  UpdateLayers(ctx);
  DrawSlotList(ctx);
}

void WriteSystemDataAtQuit(EngineContext& ctx) {
  const std::string folder = SaveFolderPath(ctx);
  if (!folder.empty()) SaveSystemData(ctx.systemData, folder);  // a failure is logged; the engine quits anyway
}

void RunAutoSave(EngineContext& ctx) {
  if (ctx.modes.engineState != kModeGame || !ctx.modes.autoSaveRequest) return;
  // Returning here leaves the request as it is, so a later call can still serve it.
  if (ctx.modes.transitionActive && ctx.script.threads[kSceneThread].running) return;
  AutoSave(ctx);
}

}  // namespace tavok
