#pragma once
// What the screen sprites need of the window they show in: a place to hand
// finished BGRA strips to, and the display-mode switches. The engine's window
// (graphics/display/platform_screen_window.h) implements it over the platform;
// tests implement it in memory.
#include <cstdint>

#include "graphics/sprite/sprite_rect.h"

namespace tavok {

class INxPresentTarget {
 public:
  virtual ~INxPresentTarget() = default;
  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;
  // Shows a strip at `rect` (client coordinates). topRow is the strip's top-left
  // BGRA pixel, pitch the signed byte step to the row below.
  virtual void PresentStrip(const NxRect& rect, const uint8_t* topRow, long pitch) = 0;
  // The frame's strips are all handed over.
  virtual void FinishPresent() {}
  virtual void WarpPointer(int32_t, int32_t) {}
};

class INxScreenWindow : public INxPresentTarget {
 public:
  // Resizes the window so its client area is width x height.
  virtual bool SetClientSize(int32_t width, int32_t height) = 0;
  // The test before a switch to full screen at width x height.
  virtual bool CanFullScreen(int32_t width, int32_t height) const = 0;
  virtual bool EnterFullScreen(int32_t width, int32_t height) = 0;
  // Restores the window where it was.
  virtual void LeaveFullScreen() = 0;
  virtual void SetMenuBarShown(bool) {}
  virtual bool PointerOverMenuBar() const { return false; }
};

}  // namespace tavok
