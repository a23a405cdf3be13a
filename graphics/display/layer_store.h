#pragma once
// Loading, decoding and emptying scene layers (indices 0..310).
#include <cstdint>
#include <memory>
#include <vector>

namespace tavok {

struct EngineContext;
struct DisplayState;
class CNxSurface;
class ResourceBytes;

// Pictures decoded ahead for the loads of one pass over the layers, held
// until the pass is over (LoadLayer finds them among the shared cells).
struct PreparedLayerCells {
  std::vector<std::shared_ptr<const ResourceBytes>> packs;
  std::vector<std::shared_ptr<CNxSurface>> pictures;
};

// Decodes, on worker threads at once, the first cells of the layers whose
// pictures the coming pass loads (reload pending; main-group layers left
// out while the overlays cover the scene), when they come from two or more
// pictures. The same bytes as one load after another: only when the work
// is done changes.
PreparedLayerCells PrepareLayerLoads(EngineContext& ctx, bool overlaysCoverScene);

// Empties layer i: its sprite leaves the tree, the pack and surfaces are freed
// and the record is zeroed (group 0).
void ClearLayer(DisplayState& display, int i);

// Loads the pack named in layer i. A missing file empties the layer and still
// succeeds; 0 only when the first cell cannot be decoded.
int LoadLayer(EngineContext& ctx, int i);

// Decodes cell n (1-based) of layer i's pack into its surface and shows it.
int DecodeLayerCell(EngineContext& ctx, int i, int32_t n);

// The group (1 main, 2..4 overlay) layer index i falls in by the group ranges.
int GroupOfLayer(const EngineContext& ctx, int i);

}  // namespace tavok
