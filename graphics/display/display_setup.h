#pragma once
// Building and running the display: the sprite tree of the screen, layer groups,
// smoothing, and presenting a frame.
#include <cstdint>

namespace tavok {

struct EngineContext;

// Builds the screen in the platform window (ctx.platform, which may be headless)
// and the tree under it. Returns 1.
int SetupDisplay(EngineContext& ctx);

// Switches between the window and full screen; 0 when the display refuses.
int SetFullScreen(EngineContext& ctx, int on);
// Stores the flag and hands it to every layer sprite.
void SetSmoothing(EngineContext& ctx, int on);
// Layer range a..b (1..310 each) of overlay group 2, 3 or 4; 0 when out of range.
int SetGroupRange(EngineContext& ctx, int group, int32_t a, int32_t b);
void UnloadAllLayers(EngineContext& ctx);
void UnloadGroup4Layers(EngineContext& ctx);

// Shows what changed since the last frame. Returns the refresh's result.
int PresentFrame(EngineContext& ctx);
// The window must be drawn again whole (exposure).
int PaintWindow(EngineContext& ctx);

}  // namespace tavok

namespace tavok {
class INxScreenWindow;
// SetupDisplay on a given window (tests, tools); none builds the tree unattached.
int SetupDisplayOn(EngineContext& ctx, INxScreenWindow* window);
}  // namespace tavok
