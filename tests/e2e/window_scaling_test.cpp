// The window that scales, under a virtual X server driven by real X input
// (xdotool): on a large screen the window opens at twice the size, resized
// it shows the headless frame scaled into the letterbox rectangle pixel for
// pixel (nearest neighbour in the light drawing mode, bilinear in the normal
// one), clicks on screen pixels land on the picture pixels shown there, and
// the menu bar's full-screen item and the game's full-screen key still
// switch, coming back to the resized window.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/scaling_game.h"

namespace tavok::e2e {
namespace {

using test::Comparison;
using test::Rect;

struct View {
  const char* what;
  int w, h;      // the area below the bar
  Rect picture;  // where the picture lands in it
};

TEST(ScaledWindow, OpensAtTwiceTheSizeAndLetterboxesEveryResize) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  ScaledWindow w(false, "1920x1440x24");
  ASSERT_NO_FATAL_FAILURE(w.Start());
  ASSERT_NO_FATAL_FAILURE(w.FindWindow());
  // The 1920x1440 desktop fits the picture twice, with room for the bar.
  w.ReadGeometry(1200);
  EXPECT_EQ(w.geometry().w, 1600);
  EXPECT_GT(w.bar(), 10) << "the window is not 1200 rows and a bar high: " << w.geometry().h;
  EXPECT_LT(w.bar(), 40) << "the window is not 1200 rows and a bar high: " << w.geometry().h;

  const View views[] = {
      {"opened at twice the size", 1600, 1200, {0, 0, 1600, 1200}},
      {"resized to 1000x600: bars left and right, one to one", 1000, 600, {100, 0, 800, 600}},
      {"resized to 1280x1024: bars above and below, 1.6 times", 1280, 1024, {0, 32, 1280, 960}},
      {"resized to 1000x900: 1.25 times, bars above and below", 1000, 900, {0, 75, 1000, 750}},
      {"resized back to 1600x1200", 1600, 1200, {0, 0, 1600, 1200}},
  };
  bool first = true;
  for (const View& v : views) {
    SCOPED_TRACE(v.what);
    if (!first) ASSERT_NO_FATAL_FAILURE(w.Resize(v.w, v.h));
    first = false;
    test::XwdImage shot;
    const Comparison c = w.WaitForPicture(v.w, v.h, v.picture, shot);
    EXPECT_EQ(c.pictureMismatches + c.barMismatches, 0)
        << c.pictureMismatches << " picture and " << c.barMismatches << " bar pixels differ; first: " << c.first;
    w.ExpectClicksLand(v.picture);
  }

  // The menu bar's full-screen item from a resized window, and the
  // full-screen key back to that window. The bar keeps its own size and
  // place at the window's top whatever the picture's scale.
  ASSERT_NO_FATAL_FAILURE(w.Resize(1000, 600));
  test::XwdImage shot;
  EXPECT_EQ(w.WaitForPicture(1000, 600, {100, 0, 800, 600}, shot).pictureMismatches, 0);
  w.session().SetOrigin(w.geometry().x, w.geometry().y);
  w.session().ClickAt(40, 12);  // "画面サイズ"
  ASSERT_TRUE(w.session().WaitFor("window event menu opened")) << w.session().Log();
  w.session().ClickAt(40, 60);  // "フルスクリーン"
  ASSERT_TRUE(w.session().WaitFor("full screen on")) << w.session().Log();
  const Geometry windowed = w.geometry();
  const int bar = w.bar();
  w.SetGeometry({0, 0, 1920, 1440}, 0);
  Comparison full = w.WaitForPicture(1920, 1440, {0, 0, 1920, 1440}, shot);
  EXPECT_EQ(full.pictureMismatches + full.barMismatches, 0) << "full screen: " << full.first;
  w.SetGeometry(windowed, bar);
  w.session().Xdo("keydown F5 sleep 0.15 keyup F5");
  ASSERT_TRUE(w.session().WaitFor("full screen off")) << w.session().Log();
  const Geometry back = w.session().WindowGeometry(w.window());
  EXPECT_EQ(back.w, 1000);
  EXPECT_EQ(back.h, 600 + w.bar());
  const Comparison c = w.WaitForPicture(1000, 600, {100, 0, 800, 600}, shot);
  EXPECT_EQ(c.pictureMismatches + c.barMismatches, 0) << "after full screen: " << c.first;
  w.ExpectClicksLand({100, 0, 800, 600});

  ASSERT_TRUE(w.session().SendClose(w.window()));
  EXPECT_EQ(w.session().WaitForExit(std::chrono::milliseconds(15000)), 0);
}

TEST(ScaledWindow, NormalDrawingModeScalesSmoothly) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  ScaledWindow w(true, "1920x1440x24");
  ASSERT_NO_FATAL_FAILURE(w.Start());
  ASSERT_NO_FATAL_FAILURE(w.FindWindow());
  w.ReadGeometry(1200);
  test::XwdImage shot;
  Comparison c = w.WaitForPicture(1600, 1200, {0, 0, 1600, 1200}, shot);
  EXPECT_EQ(c.pictureMismatches + c.barMismatches, 0)
      << c.pictureMismatches << " pixels differ from SDL's bilinear scaling; first: " << c.first;
  // 1.6 times, bars above and below.
  ASSERT_NO_FATAL_FAILURE(w.Resize(1280, 1024));
  c = w.WaitForPicture(1280, 1024, {0, 32, 1280, 960}, shot);
  EXPECT_EQ(c.pictureMismatches + c.barMismatches, 0) << "1.6 times: " << c.first;
  // One to one there is nothing to smooth: the frame as it is.
  ASSERT_NO_FATAL_FAILURE(w.Resize(1000, 600));
  c = w.WaitForPicture(1000, 600, {100, 0, 800, 600}, shot);
  EXPECT_EQ(c.pictureMismatches + c.barMismatches, 0) << c.first;
}

}  // namespace
}  // namespace tavok::e2e
