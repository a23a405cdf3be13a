// The letterbox of full screen and resized windows: where the picture lands,
// the pointer mapped back, and the whole scale a window opens at.
#include "platform/core/letterbox.h"
#include "platform/core/window_scale.h"

#include <gtest/gtest.h>

namespace tavok {
namespace {

TEST(Letterbox, PictureFitsCentredWithBars) {
  struct Case {
    int w, h;
    PictureRect expect;
  };
  const Case cases[] = {
      {800, 600, {0, 0, 800, 600}},       // the window itself
      {1920, 1080, {240, 0, 1440, 1080}}, // bars left and right
      {1280, 1024, {0, 32, 1280, 960}},   // bars above and below
      {1600, 1200, {0, 0, 1600, 1200}},
  };
  for (const Case& c : cases) {
    PictureRect r = LetterboxRect(c.w, c.h);
    EXPECT_EQ(r.x, c.expect.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.expect.y);
    EXPECT_EQ(r.w, c.expect.w);
    EXPECT_EQ(r.h, c.expect.h);
  }
}

TEST(Letterbox, PointerMapsBackToTheFullPicture) {
  PictureRect r = LetterboxRect(1920, 1080);
  struct Case {
    int wx, wy, px, py;
  };
  const Case cases[] = {
      {240, 0, 0, 0},          // picture's top-left corner
      {1679, 1079, 799, 599},  // its bottom-right pixel
      {960, 540, 400, 300},    // the centre
      {239, 10, -1, 5},        // one pixel on the left bar: outside
      {1680, 10, 800, 5},      // the right bar: outside
      {0, 0, -134, 0},
  };
  for (const Case& c : cases) {
    int px, py;
    WindowToPicture(r, c.wx, c.wy, px, py);
    EXPECT_EQ(px, c.px) << c.wx << "," << c.wy;
    EXPECT_EQ(py, c.py) << c.wx << "," << c.wy;
  }
  // At 1.6 times, window column 3 shows picture column 2 (its centre, 3.5,
  // lies over 2.19): the pointer there is on column 2, not on column 1 where
  // the pixel's left edge would put it.
  const PictureRect tall = LetterboxRect(1280, 1024);
  const Case scaled[] = {
      {3, 32, 2, 0},       // the picture's top row starts below the bar
      {3, 31, 2, -1},      // the bar above it
      {1279, 991, 799, 599},
      {1280, 992, 800, 600},  // right of and below the picture
  };
  for (const Case& c : scaled) {
    int px, py;
    WindowToPicture(tall, c.wx, c.wy, px, py);
    EXPECT_EQ(px, c.px) << c.wx << "," << c.wy << " at 1.6 times";
    EXPECT_EQ(py, c.py) << c.wx << "," << c.wy << " at 1.6 times";
  }
  // Windowed: the identity.
  int px, py;
  WindowToPicture(LetterboxRect(800, 600), -5, 612, px, py);
  EXPECT_EQ(px, -5);
  EXPECT_EQ(py, 612);
}

TEST(Letterbox, WindowPointsBecomeDrawablePixels) {
  struct Case {
    int pointsW, pointsH, pixelsW, pixelsH, x, y, px, py;
  };
  const Case cases[] = {
      {800, 600, 800, 600, 13, -7, 13, -7},        // one pixel a point
      {960, 540, 1920, 1080, 480, 270, 960, 540},  // a double-density screen
      {960, 540, 1920, 1080, -1, 0, -2, 0},        // left of the window stays left of it
      {1280, 720, 1920, 1080, 1, 1, 1, 1},         // one and a half: rounds down
      {0, 0, 800, 600, 5, 6, 5, 6},                // no size known: unchanged
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    PointsToPixels(c.pointsW, c.pointsH, c.pixelsW, c.pixelsH, x, y);
    EXPECT_EQ(x, c.px) << c.pointsW << "x" << c.pointsH << " at " << c.x << "," << c.y;
    EXPECT_EQ(y, c.py) << c.pointsW << "x" << c.pointsH << " at " << c.x << "," << c.y;
  }
}

TEST(WindowScale, LargestWholeScaleThatFitsTheDesktop) {
  struct Case {
    int usableW, usableH, scale;
  };
  const Case cases[] = {
      {1920, 1050, 1},  // a common desktop: 1200 rows are too many
      {2560, 1400, 2},
      {3840, 2120, 3},
      {1920, 1440, 2},
      {1600, 1200, 1},  // exactly twice the picture: no room for the frame and the bar
      {4000, 1300, 2},  // the height decides
      {1000, 4000, 1},
      {640, 480, 1},    // smaller than the picture: still 1
      {0, 0, 1},        // nothing known
  };
  for (const Case& c : cases) EXPECT_EQ(FittingWindowScale(c.usableW, c.usableH), c.scale) << c.usableW << "x" << c.usableH;
}

}  // namespace
}  // namespace tavok
