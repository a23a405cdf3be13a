/*
 * Tells whether a layer's hook goes into a save; an index outside the hook range gets false before
 * either array is read.
 */
#include "ui/hooks/saved_hooks.h"

#include "engine/engine_context.h"

namespace tavok {

bool HookSaveable(const EngineContext& ctx, int layerIndex) {
  if (layerIndex < 0 || layerIndex >= kHookCount) return false;
  return ctx.hooks.records[size_t(layerIndex)].enabled && ctx.display.layers[size_t(layerIndex)].group == 1;
}

}  // namespace tavok
