/*
 * Draws the current screen's sprite tree into an off-screen picture, encodes that picture in
 * memory and passes the finished bytes to an atomic file write.
 */
#include "save/screenshot/write_screenshot.h"

#include "common/file_util.h"
#include "common/log.h"
#include "graphics/display/display_state.h"
#include "save/screenshot/screenshot_bmp.h"

namespace tavok {

bool WriteScreenshot(DisplayState& display, const std::string& path, std::string* why) {
  CNxScreen* screen = display.screen.get();
  CNxSurface picture(32);
  // Without a screen the null test ends the condition early, so Create is not tried; both failures
  // give the same reason.
  if (!screen || !picture.Create(kScreenshotWidth, kScreenshotHeight)) {
    TV_ERROR("screenshot", "no screen to photograph; %s not written", path.c_str());
    if (why) *why = "no screen to photograph";
    return false;
  }
  // Sorting precedes Render so that the drawing uses the sorted order.
  screen->SortChildren(false);
  picture.SetOrigin(0, 0);
  picture.SetClipRect(nullptr);
  screen->Render(&picture, screen->Rect());
  std::vector<uint8_t> file = EncodeScreenshot([&](int32_t x, int32_t y) { return *picture.Pixel32(x, y); });
  if (!WriteFileAtomic(path, file.data(), file.size(), why)) {
    TV_ERROR("screenshot", "%s could not be written", path.c_str());
    return false;
  }
  return true;
}

}  // namespace tavok
