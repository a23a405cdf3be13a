#pragma once
// The screen's window on the platform: presented strips go to the platform's
// frame (shown at its next flush), full screen is the platform's desktop full
// screen with the 800x600 picture letterboxed.
#include "graphics/sprite/nx_present_target.h"

namespace tavok {

class Platform;

class PlatformScreenWindow : public INxScreenWindow {
 public:
  explicit PlatformScreenWindow(Platform& platform) : platform_(platform) {}

  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  void PresentStrip(const NxRect& rect, const uint8_t* topRow, long pitch) override;
  void FinishPresent() override;
  bool SetClientSize(int32_t width, int32_t height) override;
  bool CanFullScreen(int32_t width, int32_t height) const override;
  bool EnterFullScreen(int32_t width, int32_t height) override;
  void LeaveFullScreen() override;
  // Full screen hides the platform's menu bar until the pointer reaches the top.
  void SetMenuBarShown(bool shown) override;
  bool MenuBarShown() const { return menuBarShown_; }
  bool PointerOverMenuBar() const override;

 private:
  Platform& platform_;
  bool menuBarShown_ = true;
};

}  // namespace tavok
