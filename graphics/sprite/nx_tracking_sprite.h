#pragma once
// A sprite that tracks the changed area of its subtree in a tile grid and
// repaints only the dirty tiles, merged into rectangles, once per frame.
#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/sprite/nx_sprite.h"
#include "graphics/sprite/tracking_update_region.h"

namespace tavok {

class INxPresentTarget;

// What one repaint draws to: a target given by the caller (a window repaint)
// or, when none, the window the sprite is attached to.
struct NxPaintContext {
  INxPresentTarget* target = nullptr;
  bool ownsTarget = false;  // set by BeginPaint when it took the attached window
};

class CNxTrackingSprite : public CNxSprite {
 public:
  class CNxTrackingUpdateRegion : public CNxTrackingUpdateRegionGrid {
   public:
    CNxTrackingUpdateRegion(CNxTrackingSprite* owner, int32_t width, int32_t height, int32_t tileW, int32_t tileH)
        : CNxTrackingUpdateRegionGrid(width, height, tileW, tileH), owner_(owner) {}
    CNxTrackingSprite* Owner() const { return owner_; }

   private:
    CNxTrackingSprite* owner_;
  };

  explicit CNxTrackingSprite(CNxSprite* parent = nullptr) : CNxSprite(parent) {}

  // Raises each size to the next power of two; rebuilds the region when tracking.
  virtual void SetTileSize(int32_t width, int32_t height);
  virtual void DrawRect(const NxRect& rect, NxPaintContext& context) = 0;
  virtual bool BeginPaint(NxPaintContext& context) = 0;
  virtual void EndPaint(NxPaintContext& context) = 0;

  // The per-frame update: collect the changes and redraw the dirty area in
  // pieces no larger than backWidth x backHeight. Returns 0 when the paint could
  // not begin (the dirty tiles stay marked).
  int32_t Refresh(int32_t backWidth, int32_t backHeight, NxPaintContext& context, bool forceAll);
  void SetTracking(bool on);
  bool Tracking() const { return trackingEnabled_ != 0; }

  int32_t TileWidth() const { return tileWidth_; }
  int32_t TileHeight() const { return tileHeight_; }
  CNxTrackingUpdateRegion* Region() const { return region_.get(); }
  int32_t FpsMilli() const { return fpsMilli_; }
  // Millisecond clock of the frame-rate measurement (the platform's by default).
  void SetTickSource(std::function<uint32_t()> ticks) { ticks_ = std::move(ticks); }

 protected:
  void RebuildRegion();  // a new region of the rectangle's size, all dirty
  void DropRegion() { region_.reset(); }

  int32_t trackingEnabled_ = 1;
  int32_t tileWidth_ = 32, tileHeight_ = 8;

 private:
  std::unique_ptr<CNxTrackingUpdateRegion> region_;
  int32_t frameCount_ = 0;
  uint32_t fpsTimeBase_ = 0;
  int32_t fpsMilli_ = -1;
  std::function<uint32_t()> ticks_;
};

}  // namespace tavok
