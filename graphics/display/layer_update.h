#pragma once
// The once-per-frame layer update: loads, animations, apply requests, draw
// requests and the scene filter.
#include <cstdint>

namespace tavok {

struct EngineContext;

// Returns 0 when a picture could not be decoded: the rest of the frame's
// update is skipped and the same request is tried again next frame.
int UpdateLayers(EngineContext& ctx);

// Draws picture `name` into layer i's current cell at (x, y), scaled by sx, sy
// percent about its centre, through the scratch layer 310.
void DrawImageOnLayer(EngineContext& ctx, int i, const char* name, int32_t x, int32_t y, int32_t sx, int32_t sy);

}  // namespace tavok
