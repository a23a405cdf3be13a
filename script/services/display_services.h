#pragma once
// What lower layers ask of the display (graphics/display installs it).
#include <cstdint>

#include "script/services/fallbacks.h"

namespace tavok {

struct DisplayServices {
  // The cell animation of a layer 1..310 is still active (without a display:
  // never), and finishing it at once (skip, cut, jump to unread, instant run).
  int (*layerCellAnimActive)(EngineContext&, int layer) = &fallback::LayerCellAnimActive;
  void (*finishLayerCellAnim)(EngineContext&, int layer) = &fallback::LayerVoid;
  // Light (0) or smooth (1) drawing, chosen with the frame rate.
  void (*setSmoothing)(EngineContext&, int on) = &fallback::LayerVoid;
  // Layer range a..b of overlay group 2, 3 or 4.
  void (*setGroupRange)(EngineContext&, int group, int32_t a, int32_t b) = &fallback::SetGroupRange;
  void (*unloadAllLayers)(EngineContext&) = &fallback::ContextVoid;
  void (*unloadGroup4Layers)(EngineContext&) = &fallback::ContextVoid;
  void (*resetSceneFilter)(EngineContext&) = &fallback::ContextVoid;  // filterRequest 1, kind 0
  // Overlay groups: 0 message window, 1 screen, 2 system menu. Without the
  // display's own rule the group sprite (if any) is shown or hidden directly.
  void (*setOverlayGroupVisible)(EngineContext&, int group, int visible) = &fallback::ShowOverlayGroup;
  int (*overlayGroupVisible)(EngineContext&, int group) = &fallback::OverlayGroupShown;
  void (*clearScreenGroup)(EngineContext&) = &fallback::ContextVoid;  // page surface + group 3
  void (*paintWindow)(EngineContext&) = &fallback::ContextVoid;
  // Apply the layers' pending changes now (a screen drawn right after its
  // script's first turn); without a display there are none.
  void (*updateLayers)(EngineContext&) = &fallback::ContextVoid;
  // End a running transition at once (not a screen effect): hold-to-skip.
  void (*cancelTransition)(EngineContext&) = &fallback::CancelTransition;
};

}  // namespace tavok
