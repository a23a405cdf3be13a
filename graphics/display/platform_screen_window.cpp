/*
 * Forwards the screen's window calls to the platform, while the client size stays fixed at 800x600
 * and the menu bar state is kept here as well.
 */
#include "graphics/display/platform_screen_window.h"

#include "platform/platform.h"

namespace tavok {

int32_t PlatformScreenWindow::ClientWidth() const { return kScreenWidth; }
int32_t PlatformScreenWindow::ClientHeight() const { return kScreenHeight; }

void PlatformScreenWindow::PresentStrip(const NxRect& rect, const uint8_t* topRow, long pitch) {
  platform_.Present(rect.left, rect.top, rect.Width(), rect.Height(), pitch, topRow);
}

void PlatformScreenWindow::FinishPresent() { platform_.FlushPresent(); }

// The client area is always the 800x600 picture; the platform's window has it.
bool PlatformScreenWindow::SetClientSize(int32_t width, int32_t height) {
  // Nothing is resized; the result only tells whether the requested size is the fixed one.
  return width == kScreenWidth && height == kScreenHeight;
}

bool PlatformScreenWindow::CanFullScreen(int32_t width, int32_t height) const {
  return width == kScreenWidth && height == kScreenHeight && platform_.CanFullScreen();
}

// The size is ignored because only the fixed one passes CanFullScreen.
bool PlatformScreenWindow::EnterFullScreen(int32_t, int32_t) { return platform_.SetFullScreen(true); }

void PlatformScreenWindow::LeaveFullScreen() { platform_.SetFullScreen(false); }

void PlatformScreenWindow::SetMenuBarShown(bool shown) {
  // MenuBarShown() answers from this copy without asking the platform.
  menuBarShown_ = shown;
  platform_.SetMenuBarShown(shown);
}

bool PlatformScreenWindow::PointerOverMenuBar() const { return platform_.PointerOverMenuBar(); }

}  // namespace tavok
