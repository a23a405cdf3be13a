/*
 * Keeps display mode, window size and menu bar in step. SetDisplayMode leaves an active full
 * screen first, records and applies the new size, then enters full screen if asked. The
 * activation, pointer and menu key handlers act only while full screen is active, and ShowMenuBar
 * drops requests that would change nothing.
 */
#include "graphics/sprite/nx_screen.h"

#include "common/log.h"

namespace tavok {

// Detaches while the object is still a CNxScreen; from a base destructor the virtual call would no
// longer reach this class's Detach.
CNxScreen::~CNxScreen() { Detach(); }

bool CNxScreen::Attach(INxPresentTarget* window) {
  if (!CNxWindow::Attach(window)) return false;
  // Null for a plain present target, in which case windowed modes still work but full screen is
  // refused.
  screenWindow_ = dynamic_cast<INxScreenWindow*>(window);
  return true;
}

INxPresentTarget* CNxScreen::Detach() {
  if (fullScreenActive_) {
    LeaveFullScreen();
    ShowMenuBar(true);
    fullScreenActive_ = 0;
  }
  // Cleared only now, because leaving full screen and restoring the menu bar both go through it.
  screenWindow_ = nullptr;
  return CNxWindow::Detach();
}

void CNxScreen::ShowMenuBar(bool shown) {
  if (menuHidden_ == !shown) return;
  menuHidden_ = !shown;
  if (screenWindow_) screenWindow_->SetMenuBarShown(shown);
}

bool CNxScreen::EnterFullScreen() {
  if (!screenWindow_ || !screenWindow_->EnterFullScreen(width_, height_)) return false;
  SetCursorPos(width_ / 2, height_ / 2);
  return true;
}

void CNxScreen::LeaveFullScreen() {
  if (screenWindow_) screenWindow_->LeaveFullScreen();
}

int32_t CNxScreen::SetDisplayMode(int32_t width, int32_t height, bool fullScreen) {
  if (modeSet_ && width == width_ && height == height_ && int32_t(fullScreen) == fullScreenActive_) return 1;
  if (fullScreen && (!screenWindow_ || !screenWindow_->CanFullScreen(width, height))) {
    TV_WARN("screen", "full screen at %dx%d refused by the display", width, height);
    return 0;
  }
  if (modeSet_ && fullScreenActive_) {
    LeaveFullScreen();
    ShowMenuBar(true);
    fullScreenActive_ = 0;
  }
  // Stays 0 until the switch succeeds, so repeating a failed request is not cut short by the early
  // return above.
  modeSet_ = 0;
  width_ = width;
  height_ = height;
  if (screenWindow_) screenWindow_->SetClientSize(width, height);
  if (fullScreen) {
    if (!EnterFullScreen()) {
      TV_WARN("screen", "switch to full screen at %dx%d failed; staying windowed", width, height);
      return 0;
    }
    if (hideMenuInFullScreen_) ShowMenuBar(false);
    fullScreenActive_ = 1;
  }
  modeSet_ = 1;
  return 1;
}

int32_t CNxScreen::SetHideMenu(bool hide) {
  int32_t previous = hideMenuInFullScreen_;
  hideMenuInFullScreen_ = hide ? 1 : 0;
  if (fullScreenActive_) ShowMenuBar(!hide);
  return previous;
}

void CNxScreen::OnActivateApp(bool active) {
  // A full-screen picture must not stay over the desktop another program uses.
  if (fullScreenActive_ && !active) SetDisplayMode(width_, height_, false);
}

void CNxScreen::OnPointerMove(int32_t, int32_t y) {
  if (!fullScreenActive_ || !hideMenuInFullScreen_) return;
  if (menuHidden_) {
    if (y == 0) ShowMenuBar(true);
  } else if (!(screenWindow_ && screenWindow_->PointerOverMenuBar())) {
    ShowMenuBar(false);
  }
}

void CNxScreen::OnMenuKey() {
  if (fullScreenActive_ && hideMenuInFullScreen_ && menuHidden_) ShowMenuBar(true);
}

}  // namespace tavok
