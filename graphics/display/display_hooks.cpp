/*
 * Connects the display to the engine by filling tables rather than by direct calls.
 * InstallDisplayHooks registers two groups of command rows and a flow command, then stores this
 * file's functions and those of the layer, transition and setup code in ctx.services.display. The
 * functions defined here work on ctx.display, and ClearScreenGroup also goes through the text
 * service.
 */
#include "graphics/display/display_hooks.h"

#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/layer_commands.h"
#include "graphics/display/layer_store.h"
#include "graphics/display/layer_update.h"
#include "graphics/display/layer_wait.h"
#include "graphics/display/transition.h"
#include "graphics/display/transition_commands.h"
#include "script/command_groups.h"
#include "script/flow_commands.h"

namespace tavok {

// A group pointer stays null until SetupDisplayOn has built the overlay groups, so an earlier call
// does nothing.
void ShowOverlayGroup(EngineContext& ctx, int group, int visible) {
  if (group < 0 || group >= kOverlayGroupCount || !ctx.display.overlayGroups[size_t(group)]) return;
  ctx.display.overlayGroups[size_t(group)]->Show(visible ? 1 : 0);
}

int OverlayGroupShown(EngineContext& ctx, int group) {
  if (group < 0 || group >= kOverlayGroupCount || !ctx.display.overlayGroups[size_t(group)]) return 0;
  return ctx.display.overlayGroups[size_t(group)]->Visible();
}

void ClearScreenGroup(EngineContext& ctx) {
  // The page surface belongs to the text drawers, which install the hook.
  ctx.services.text.clearPageSurface(ctx);
  // Membership is read from each slot's own group field, so the whole table is scanned.
  for (int i = 0; i < kLayerSlotCount; ++i)
    if (ctx.display.layers[size_t(i)].group == 3) ClearLayer(ctx.display, i);
}

void ResetSceneFilter(EngineContext& ctx) {
  // Only the request is recorded here; the filter sprite itself is not touched.
  ctx.display.filterRequest = 1;
  ctx.display.filterKind = 0;
}

void InstallDisplayHooks(EngineContext& ctx) {
  InstallCommandRows(ctx, 2, kLayerRowGroup);
  InstallCommandRows(ctx, 3, kTransitionRowGroup);
  InstallFlowCommand(ctx, 23, &WaitLayerCommand);
  DisplayServices& d = ctx.services.display;
  d.layerCellAnimActive = &LayerCellAnimActive;
  d.finishLayerCellAnim = &FinishLayerCellAnim;
  d.setSmoothing = &SetSmoothing;
  d.cancelTransition = &CancelTransition;  // hold-to-skip
  // The lambda drops SetGroupRange's result: a refused range keeps the old one, and the caller
  // gets no sign of it.
  d.setGroupRange = [](EngineContext& c, int group, int32_t a, int32_t b) { SetGroupRange(c, group, a, b); };
  d.unloadAllLayers = &UnloadAllLayers;
  d.resetSceneFilter = &ResetSceneFilter;
  d.setOverlayGroupVisible = &ShowOverlayGroup;
  d.overlayGroupVisible = &OverlayGroupShown;
  d.clearScreenGroup = &ClearScreenGroup;
  d.unloadGroup4Layers = &UnloadGroup4Layers;
  d.paintWindow = [](EngineContext& c) { PaintWindow(c); };
  d.updateLayers = [](EngineContext& c) { UpdateLayers(c); };  // a picture that fails is logged where it loads
}

}  // namespace tavok
