#pragma once
// What the script threads' layer waits need of the display (flow command 23
// and the dispatcher's waitLayer check). Layers are numbered 1..310.
namespace tavok {

struct EngineContext;

int LayerCellAnimActive(EngineContext& ctx, int layer);
// Ends a running cell animation at once on its last cell.
void FinishLayerCellAnim(EngineContext& ctx, int layer);
// Skip mode ended: looping cell animations run again.
void RestartLoopingCellAnimations(EngineContext& ctx);

}  // namespace tavok
