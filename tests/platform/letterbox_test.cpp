// Full-screen letterbox: where the picture lands, and the pointer mapped back.
#include "platform/core/letterbox.h"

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

}  // namespace
}  // namespace tavok
