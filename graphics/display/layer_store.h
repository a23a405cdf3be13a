#pragma once
// Loading, decoding and emptying scene layers (indices 0..310).
#include <cstdint>

namespace tavok {

struct EngineContext;
struct DisplayState;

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
