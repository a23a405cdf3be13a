#pragma once
// The engine's display: the screen and its sprite tree, the scene layers, the
// overlay groups, the text surfaces, draw requests and the surfaces effects and
// transitions work on. Built by SetupDisplay (display_setup.h).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "graphics/display/layer_slot.h"
#include "graphics/display/shared_layer_cells.h"
#include "graphics/display/transition_state.h"
#include "graphics/nx/nx_surface.h"
#include "graphics/sprite/nx_extend_sprite.h"
#include "graphics/sprite/nx_filter_sprite.h"
#include "graphics/sprite/nx_screen.h"
#include "graphics/sprite/nx_surface_sprite.h"

namespace tavok {

constexpr int kDrawRequestCount = 300;
constexpr int kShownPictureCount = 310;
constexpr int kOverlayGroupCount = 3;
constexpr int kWorkSurfaceCount = 4;

// Sprite z orders under the screen.
constexpr int32_t kOverlayGroupZ = 311;  // groups 2, 3, 4 at 311, 312, 313
constexpr int32_t kMessageSurfaceZ = 314;
constexpr int32_t kPageSurfaceZ = 315;

class PlatformScreenWindow;
struct EngineContext;
struct ScriptThread;

struct DisplayState {
  DisplayState();
  ~DisplayState();
  DisplayState(const DisplayState&) = delete;
  DisplayState& operator=(const DisplayState&) = delete;

  // The layers come first so that the screen (and with it every sprite) goes
  // before the surfaces the sprites show.
  std::array<LayerSlot, kLayerSlotCount> layers;
  SharedLayerCells sharedCells;  // pack copies and decoded cells the layers share
  std::array<DrawRequest, kDrawRequestCount> drawRequests{};
  std::array<DrawRequest, kDrawRequestCount> drawHistory{};
  std::array<std::unique_ptr<CNxSurface>, kWorkSurfaceCount> workSurfaces;
  std::unique_ptr<CNxSurface> ruleSurface;  // 8-bit

  std::unique_ptr<PlatformScreenWindow> window;  // the platform window the screen shows in
  std::unique_ptr<CNxScreen> screen;
  CNxFilterSprite* filterSprite = nullptr;  // parent of the main-group layers
  std::array<CNxSprite*, kOverlayGroupCount> overlayGroups{};
  CNxLayerSprite* messageSurface = nullptr;
  CNxLayerSprite* pageSurface = nullptr;
  NxRect messageDirty{800, 600, 0, 0};
  NxRect pageDirty{800, 600, 0, 0};
  std::array<CNxExtendSprite*, 2> effectSprites{};

  int32_t smoothing = 0;
  // First and last layer index (0-based) of groups 2, 3, 4.
  std::array<std::pair<int32_t, int32_t>, kOverlayGroupCount> groupRanges{{{311, 311}, {312, 312}, {313, 313}}};
  int32_t shownPictureCount = 0;
  std::array<std::array<char, 50>, kShownPictureCount> shownPictures{};
  int32_t filterRequest = 0, filterKind = 0;
  TransitionRecord transition;  // scene transitions and screen effects

  // Save: the picture texts of the layers ("・text_r" each, at most 255 bytes,
  // see save_summary.h); a save stores it when no scene runs, and the scene
  // thread's jumps and scene loads clear it.
  std::string saveSummary;
};

}  // namespace tavok
