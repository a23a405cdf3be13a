/*
 * Lets a test present sprites without a real window and then read the result or the calls made.
 * PresentStrip copies a strip into the 800 by 600 frame and notes its rectangle, so pixels outside
 * the strips keep what an earlier present left there. The public flags work both ways: tests set
 * some to steer the answers and read others to see what the screen asked for.
 */
#pragma once
// An in-memory window for the screen sprites: keeps the presented frame and
// records the strips and the display-mode calls.
#include <cstring>
#include <vector>

#include "graphics/sprite/nx_present_target.h"

namespace tavok::testing {

class FakeWindow : public INxScreenWindow {
 public:
  FakeWindow() : frame(800 * 600, 0) {}
  int32_t ClientWidth() const override { return 800; }
  int32_t ClientHeight() const override { return 600; }
  void PresentStrip(const NxRect& r, const uint8_t* topRow, long pitch) override {
    strips.push_back(r);
    // The source advances by a signed pitch, so rows may lie in memory in either direction.
    // Nothing is clipped: r must lie within 800 by 600.
    for (int32_t y = r.top; y < r.bottom; ++y)
      std::memcpy(&frame[size_t(y) * 800 + r.left], topRow + (y - r.top) * pitch, size_t(r.Width()) * 4);
  }
  void FinishPresent() override { ++flushes; }
  bool SetClientSize(int32_t, int32_t) override { return true; }
  bool CanFullScreen(int32_t w, int32_t h) const override { return allowFullScreen && w == 800 && h == 600; }
  bool EnterFullScreen(int32_t, int32_t) override { fullScreen = true; return true; }
  void LeaveFullScreen() override { fullScreen = false; }
  void SetMenuBarShown(bool shown) override { menuShown = shown; }
  bool PointerOverMenuBar() const override { return pointerOverMenu; }

  uint32_t At(int x, int y) const { return frame[size_t(y) * 800 + x]; }

  std::vector<uint32_t> frame;
  std::vector<NxRect> strips;
  int flushes = 0;
  bool allowFullScreen = true, fullScreen = false, menuShown = true, pointerOverMenu = false;
};

}  // namespace tavok::testing
