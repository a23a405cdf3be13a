#pragma once
// One scene layer: its image pack, the decoded cell, its extended sprite, and the
// values and apply requests the layer commands set (a field named ...Set is a
// request the frame update consumes). Saved games store the record in a fixed
// 1768-byte layout; see layer_slot_io.h.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "archive/resource_bytes.h"
#include "graphics/display/layer_surface.h"
#include "graphics/nx/nx_surface.h"
#include "graphics/sprite/sprite_rect.h"

namespace tavok {

class CNxExtendSprite;

using OwnedSurface = std::unique_ptr<CNxSurface>;

constexpr int kLayerSlotCount = 311;      // 0..309 shown, 310 scratch for draw requests
constexpr int kScratchLayer = 310;
constexpr int kMaxLayerCells = 256;
constexpr size_t kLayerNameSize = 64;

using LayerName = std::array<char, kLayerNameSize>;

// A timed animation of one double value (rotation, opacity, blur).
struct ScalarAnimation {
  int32_t active = 0, counter = 0;
  double start = 0, target = 0;
  int32_t frames = 0;
  double delta = 0;
};

struct LayerSlot {
  int32_t group = 0;                 // 0 empty, 1 main, 2..4 overlay groups
  // The whole image pack file, one mapping (or copy) shared by every layer
  // that loaded it.
  std::shared_ptr<const ResourceBytes> pack;
  int32_t cellCount = 0;
  std::array<uint32_t, kMaxLayerCells> cellOffsets{};
  LayerSurface surface;              // the decoded current cell, maybe shared
  CNxExtendSprite* sprite = nullptr; // owned through the sprite tree (DestroySprite)
  int32_t reloadPending = 0;
  LayerName name{};
  int32_t cellSet = 0, cell = 0;
  int32_t positionSet = 0, x = 0, y = 0;
  int32_t visibleSet = 0, visible = 0;
  int32_t sourceRectSet = 0;
  NxRect sourceRect;
  int32_t rotationSet = 0;
  double rotation = 0;
  int32_t scaleSet = 0;
  double scaleX = 0, scaleY = 0;
  int32_t opacitySet = 0;
  double opacity = 0;
  int32_t blurSet = 0;
  double blur = 0;
  int32_t textSet = 0, textX = 0, textY = 0, textSize = 0, textColour = 0, textShadow = 0;
  LayerName text{};
  int32_t linked = 0, parent = 0;    // parent is 0-based
  int32_t maskActive = 0;
  LayerName maskName{};
  OwnedSurface maskSurface;
  int32_t maskCell = 0, maskCounter = 0, maskFirst = 0, maskLast = 0, maskFramesPerStep = 0, maskLoop = 0;
  int32_t waveSet = 0, wavePhase = 0, waveAmplitude = 0, waveSpeed = 0;
  double arc = 0, easing = 0;
  int32_t moveActive = 0, moveCounter = 0, moveStartX = 0, moveStartY = 0, moveTargetX = 0,
          moveTargetY = 0, moveFrames = 0, moveDeltaX = 0, moveDeltaY = 0;
  int32_t rectActive = 0, rectCounter = 0;
  NxRect rectStart, rectTarget;
  int32_t rectFrames = 0;
  NxRect rectDelta;
  ScalarAnimation rotate;
  int32_t scaleActive = 0, scaleCounter = 0;
  double scaleStartX = 0, scaleStartY = 0, scaleTargetX = 0, scaleTargetY = 0;
  int32_t scaleFrames = 0;
  double scaleDeltaX = 0, scaleDeltaY = 0;
  ScalarAnimation fade;
  ScalarAnimation blurAnim;
  int32_t cellAnimActive = 0, cellAnimCounter = 0, cellAnimFirst = 0, cellAnimLast = 0,
          cellAnimFramesPerStep = 0, cellAnimLoop = 0;
  int32_t blendModeSet = 0;
  uint8_t blendMode = 0;
};

// A picture drawn into a layer's current cell at the next update.
struct DrawRequest {
  int32_t layer = 0;   // 0-based
  LayerName name{};    // empty: free entry
  int32_t x = 0, y = 0, scaleX = 0, scaleY = 0;  // scale in percent
};

// Name helpers: names are NUL-terminated inside their 64 bytes.
void SetLayerName(LayerName& out, const char* text, size_t length);
bool LayerNameEmpty(const LayerName& name);

}  // namespace tavok
