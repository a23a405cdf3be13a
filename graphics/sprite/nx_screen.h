#pragma once
// CNxScreen: the window root of the engine's sprite tree, with the display
// modes: windowed at the client size, or the platform's desktop full screen
// (the picture letterboxed), and the menu bar that full screen may hide.
#include <cstdint>

#include "graphics/sprite/nx_window.h"

namespace tavok {

class CNxScreen : public CNxWindow {
 public:
  CNxScreen() = default;
  ~CNxScreen() override;

  bool Attach(INxPresentTarget* window) override;
  INxPresentTarget* Detach() override;

  // Returns 0 when full screen is refused; a failing switch into full screen
  // leaves the window windowed with no mode set.
  int32_t SetDisplayMode(int32_t width, int32_t height, bool fullScreen);
  // Returns the previous flag; in active full screen the menu bar follows at once.
  int32_t SetHideMenu(bool hide);
  // The application lost (or regained) activation.
  void OnActivateApp(bool active);
  // Pointer moves over the client area in full screen: the hidden menu bar
  // comes back while the pointer is on the top row and goes once it leaves.
  void OnPointerMove(int32_t x, int32_t y);
  // The menu key (Alt / F10) brings a hidden menu bar back.
  void OnMenuKey();

  bool ModeSet() const { return modeSet_ != 0; }
  bool FullScreenActive() const { return fullScreenActive_ != 0; }
  bool MenuBarHidden() const { return menuHidden_; }
  int32_t ModeWidth() const { return width_; }
  int32_t ModeHeight() const { return height_; }

 private:
  INxScreenWindow* ScreenWindow() const { return screenWindow_; }
  bool EnterFullScreen();
  void LeaveFullScreen();
  void ShowMenuBar(bool shown);

  INxScreenWindow* screenWindow_ = nullptr;
  int32_t modeSet_ = 0;
  int32_t fullScreenActive_ = 0;
  int32_t width_ = 800, height_ = 600;
  int32_t hideMenuInFullScreen_ = 0;
  bool menuHidden_ = false;
};

}  // namespace tavok
