/*
 * Lets script threads query, end or restart cell animations by changing flags in the layer
 * records, which the next layer update acts on.
 */
#include "graphics/display/layer_wait.h"

#include "engine/engine_context.h"

namespace tavok {

namespace {
LayerSlot* ShownLayer(EngineContext& ctx, int layer) {
  // Layer 310 maps to index 309, so the scratch layer is out of reach.
  if (layer < 1 || layer > kScratchLayer) return nullptr;
  return &ctx.display.layers[size_t(layer - 1)];
}
}  // namespace

int LayerCellAnimActive(EngineContext& ctx, int layer) {
  LayerSlot* s = ShownLayer(ctx, layer);
  return s && s->cellAnimActive ? 1 : 0;
}

void FinishLayerCellAnim(EngineContext& ctx, int layer) {
  LayerSlot* s = ShownLayer(ctx, layer);
  if (!s || !s->cellAnimActive) return;  // a stopped animation keeps the cell it shows
  s->cellAnimActive = 0;
  s->cell = s->cellAnimLast;
  s->cellSet = 1;
}

void RestartLoopingCellAnimations(EngineContext& ctx) {
  for (LayerSlot& s : ctx.display.layers)
    if (s.cellAnimLoop) s.cellAnimActive = 1;
}

}  // namespace tavok
