#include "graphics/sprite/nx_tracking_sprite.h"

#include <chrono>

namespace tavok {

namespace {
// Collect's sink while tracking is off: the whole rectangle is redrawn anyway.
class NullRegion : public NxDrawLocal::CNxUpdateRegion {
 public:
  void AddRect(const NxRect&) override {}
};

uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

void CNxTrackingSprite::SetTileSize(int32_t width, int32_t height) {
  tileWidth_ = 1 << TileShiftFor(width);
  tileHeight_ = 1 << TileShiftFor(height);
  if (trackingEnabled_) RebuildRegion();
}

void CNxTrackingSprite::RebuildRegion() {
  const NxRect& r = Rect();
  if (r.IsEmpty()) { region_.reset(); return; }
  region_ = std::make_unique<CNxTrackingUpdateRegion>(this, r.Width(), r.Height(), tileWidth_, tileHeight_);
}

void CNxTrackingSprite::SetTracking(bool on) {
  trackingEnabled_ = on ? 1 : 0;
  if (on) RebuildRegion();
  else region_.reset();
}

int32_t CNxTrackingSprite::Refresh(int32_t backWidth, int32_t backHeight, NxPaintContext& context, bool forceAll) {
  if (forceAll && region_) region_->MarkAll();
  NullRegion nullRegion;
  NxDrawLocal::CNxUpdateRegion& sink = region_ ? static_cast<NxDrawLocal::CNxUpdateRegion&>(*region_) : nullRegion;
  int32_t changed = Collect(sink, Rect(), !forceAll, 0, 0);
  if (changed || forceAll) {
    if (!BeginPaint(context)) return 0;
    if (region_) {
      region_->TakeRuns(backWidth, backHeight, [&](const NxRect& r) { DrawRect(r, context); });
    } else {
      const NxRect& whole = Rect();
      int32_t stepX = (backWidth + tileWidth_ - 1) / tileWidth_ * tileWidth_;
      int32_t stepY = (backHeight + tileHeight_ - 1) / tileHeight_ * tileHeight_;
      if (stepX < 1) stepX = tileWidth_;
      if (stepY < 1) stepY = tileHeight_;
      auto drawBand = [&](int32_t y) {
        for (int32_t x = whole.left; x < whole.right; x += stepX)
          DrawRect({x, y, std::min(x + stepX, whole.right), std::min(y + stepY, whole.bottom)}, context);
      };
      // The top band first: a picture renewed once per repaint (a masked
      // layer) does so in the band holding its top row. The other bands then
      // go bottom first: surfaces are bottom-up, so every layer's rows are
      // read in ascending addresses across the frame.
      if (whole.top < whole.bottom) drawBand(whole.top);
      int32_t bands = (whole.Height() + stepY - 1) / stepY;
      for (int32_t b = bands - 1; b >= 1; --b) drawBand(whole.top + b * stepY);
    }
    EndPaint(context);
  }
  uint32_t now = ticks_ ? ticks_() : SteadyMilliseconds();
  if (fpsMilli_ < 0 && frameCount_ == 0 && fpsTimeBase_ == 0) fpsTimeBase_ = now;
  ++frameCount_;
  if (now - fpsTimeBase_ >= 1000) {
    fpsMilli_ = int32_t(int64_t(frameCount_) * 1000000 / int64_t(now - fpsTimeBase_));
    fpsTimeBase_ += 1000;
    frameCount_ = 0;
  }
  return 1;
}

}  // namespace tavok
