#include "save/screenshot/write_screenshot.h"

#include "common/file_util.h"
#include "common/log.h"
#include "graphics/display/display_state.h"
#include "save/screenshot/screenshot_bmp.h"

namespace tavok {

int WriteScreenshot(DisplayState& display, const std::string& path) {
  CNxScreen* screen = display.screen.get();
  CNxSurface picture(32);
  if (!screen || !picture.Create(kScreenshotWidth, kScreenshotHeight)) {
    TV_ERROR("screenshot", "no screen to photograph; %s not written", path.c_str());
    return 1;
  }
  screen->SortChildren(false);
  picture.SetOrigin(0, 0);
  picture.SetClipRect(nullptr);
  screen->Render(&picture, screen->Rect());
  std::vector<uint8_t> file = EncodeScreenshot([&](int32_t x, int32_t y) { return *picture.Pixel32(x, y); });
  if (!WriteFileAtomic(path, file.data(), file.size()))
    TV_ERROR("screenshot", "%s could not be written", path.c_str());
  return 1;
}

}  // namespace tavok
