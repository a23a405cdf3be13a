// The window that scales, under a virtual X server driven by real X input
// (xdotool): on a large screen the window opens at twice the size, resized
// it shows the headless frame scaled into the letterbox rectangle pixel for
// pixel (nearest neighbour in the light drawing mode, bilinear in the normal
// one), clicks on screen pixels land on the picture pixels shown there, and
// the game's full-screen key still switches and comes back to the resized
// window.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/app/tavok_process.h"
#include "tests/e2e/window_session.h"
#include "tests/platform/scaled_picture.h"

namespace tavok::e2e {
namespace {

using test::Comparison;
using test::Frame;
using test::Rect;
using test::SourceOf;

// Four hooked tiles, 40x40 each, meeting at picture point (340, 240): A at
// 300,200, B right of it, C below it, D below B. A click on a tile adds one
// to g11 (A) ... g14 (D). The tiles overlap their neighbours' hook rectangles
// by the edge row and column the engine counts in; the higher layer (B over
// A, C and D over both) takes those, so every tile reacts exactly where it
// is drawn.
struct Tile {
  char name;
  int layer, x, y;
  uint32_t rgb;
};
constexpr Tile kTiles[] = {{'A', 20, 300, 200, 0xF0F0F0},
                           {'B', 21, 340, 200, 0x202020},
                           {'C', 22, 300, 240, 0x00FFFF},
                           {'D', 23, 340, 240, 0xFF8000}};

std::string BuildScalingGame(const std::string& dir, bool smooth) {
  if (std::string e = test::WriteTestPicture(dir); !e.empty()) return e;
  std::string title = "    lay.load 1, \"Scenario\\picture.mgr\"\n    lay.visible 1, 1\n";
  std::string hits;
  for (const Tile& t : kTiles) {
    png::Image tile;
    tile.width = tile.height = 40;
    tile.format = png::Format::Rgb;
    for (int i = 0; i < 40 * 40; ++i) tile.pixels.insert(tile.pixels.end(), {uint8_t(t.rgb >> 16), uint8_t(t.rgb >> 8), uint8_t(t.rgb)});
    const std::string png = dir + "/tile" + t.name + ".png", mgr = std::string("tile") + t.name + ".mgr";
    std::string error;
    if (!png::WriteFile(png, tile, &error)) return error;
    test::ProcessResult img = test::RunProgram(test::ToolPath(), {"img", "-o", dir + "/Scenario/" + mgr, png});
    if (img.status != 0) return "tavok-tool img: " + img.err;
    const std::string layer = std::to_string(t.layer);
    title += "    lay.load " + layer + ", \"Scenario\\" + mgr + "\"\n    lay.pos " + layer + ", " + std::to_string(t.x) +
             ", " + std::to_string(t.y) + "\n    lay.visible " + layer + ", 1\n    hook.on " + layer + ", 2, hit" +
             t.name + "\n";
    hits += std::string("hit") + t.name + ":\n    assign g1" + std::to_string(t.layer - 19) + " += 1\n    jump idle\n";
  }
  // The light drawing mode scales with nearest neighbour; the normal one
  // (the default) bilinearly.
  if (!smooth) title += "    cfg.setting 19, 0, 1\n";
  title += "idle:\n    wait 3600000, 0\n    jump idle\n" + hits;
  const std::string system = "    cfg.title \"TavokScaledWindow\"\n    cfg.script 1, \"Scenario\\title.msc\"\n    mode 1\n    end\n";
  if (std::string e = test::Assemble(system, dir + "/Scenario/system.msc"); !e.empty()) return e;
  return test::Assemble(title, dir + "/Scenario/title.msc");
}

// The window pixels (offsets into a span of `shown`) that show picture pixel
// `p` of `full`: the first and the last.
int FirstShowing(int p, int full, int shown) {
  int d = 0;
  while (d < shown && SourceOf(d, full, shown) < p) ++d;
  return d;
}
int LastShowing(int p, int full, int shown) {
  int d = shown - 1;
  while (d > 0 && SourceOf(d, full, shown) > p) --d;
  return d;
}

class ScaledWindow {
 public:
  explicit ScaledWindow(bool smooth) : smooth_(smooth), session_("window_scaling", "1920x1440x24") {}

  // Builds the game, takes its headless frame and starts it windowed.
  void Start() {
    ASSERT_EQ(BuildScalingGame(game_.path, smooth_), "");
    ASSERT_EQ(test::HeadlessFrame(game_.path, lockDir_.path, frame_), "");
    // The frame is the test picture with the tiles (not a blank screen).
    ASSERT_EQ(frame_.At(0, 0), 0xFF00FFu);
    ASSERT_EQ(frame_.At(100, 100), 0xC03020u);
    ASSERT_EQ(frame_.At(339, 239), kTiles[0].rgb);
    ASSERT_EQ(frame_.At(340, 240), kTiles[3].rgb);
    std::string why;
    ASSERT_TRUE(session_.Start(Game{game_.path, ""}, why)) << why;
    ASSERT_TRUE(session_.WaitFor("T1 @")) << session_.Log();
    window_ = session_.Window("TavokScaledWindow");
    ASSERT_NE(window_, 0u);
  }

  // The window's place and the bar's height; the picture area lies below it.
  void ReadGeometry(int pictureAreaH) {
    geometry_ = session_.WindowGeometry(window_);
    bar_ = geometry_.h - pictureAreaH;
  }
  Geometry geometry() const { return geometry_; }
  int bar() const { return bar_; }

  // Resizes the window so that the area below the bar is w x h.
  void Resize(int w, int h) {
    ASSERT_EQ(session_.Xdo("windowsize " + std::to_string(window_) + " " + std::to_string(w) + " " +
                           std::to_string(h + bar_)),
              0);
  }

  // Screenshots until the area below the bar shows the frame in `picture`
  // (relative to that area) or 15 s passed; the last comparison.
  Comparison WaitForPicture(int w, int h, const Rect& picture, test::XwdImage& shot) {
    const Rect area{geometry_.x, geometry_.y + bar_, w, h};
    const Rect onScreen{area.x + picture.x, area.y + picture.y, picture.w, picture.h};
    Comparison last;
    last.first = "no screenshot";
    for (int attempt = 0; attempt < 75; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (!session_.Screenshot(game_ / "root.xwd", shot)) continue;
      last = test::Compare(shot, frame_, area, onScreen);
      if (last.pictureMismatches == 0 && last.barMismatches == 0) break;
      if (smooth_ && last.barMismatches == 0 && SmoothLooking(last, shot, onScreen)) break;
    }
    return last;
  }
  bool SmoothLooking(const Comparison& c, const test::XwdImage& shot, const Rect& r) const {
    // Bilinear: flat areas keep their colour, edges and the gradient block
    // get in-between colours that nearest scaling never makes.
    const long area = long(r.w) * r.h;
    return c.pictureMismatches > 0 && c.pictureMismatches < area / 4 &&
           shot.At(r.x + r.w / 8, r.y + r.h / 6) == frame_.At(100, 100);
  }

  // Clicks the window pixel that shows picture pixel (px, py), the first or
  // the last of those that show it, and expects tile `want` to count it.
  void ExpectClick(const Rect& picture, int px, int py, bool last, char want) {
    const int dx = last ? LastShowing(px, 800, picture.w) : FirstShowing(px, 800, picture.w);
    const int dy = last ? LastShowing(py, 600, picture.h) : FirstShowing(py, 600, picture.h);
    const int sx = geometry_.x + picture.x + dx, sy = geometry_.y + bar_ + picture.y + dy;
    const size_t from = session_.Log().size();
    // The engine reads the pointer and the button once a frame: the pointer
    // rests on the tile for some frames before the press, which is held.
    session_.Xdo("mousemove --sync " + std::to_string(sx) + " " + std::to_string(sy) +
                 " sleep 0.1 mousedown 1 sleep 0.15 mouseup 1");
    char got = 0;
    for (int i = 0; i < 200 && !got; ++i) {
      const std::string log = session_.Log();
      const size_t at = log.find("assign g1", from);
      if (at != std::string::npos && at + 9 < log.size()) got = char('A' + (log[at + 9] - '1'));
      if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(got, want) << "picture pixel " << px << "," << py << " shown at screen " << sx << "," << sy
                         << (got ? "" : ": no tile counted the click");
  }

  // The four picture pixels where the tiles meet, each at the window pixel
  // farthest into its neighbour, and the first pixel of tile A.
  void ExpectClicksLand(const Rect& picture) {
    ExpectClick(picture, 300, 200, false, 'A');
    ExpectClick(picture, 339, 239, true, 'A');
    ExpectClick(picture, 340, 239, false, 'B');
    ExpectClick(picture, 339, 240, true, 'C');
    ExpectClick(picture, 340, 240, false, 'D');
  }

  WindowSession& session() { return session_; }
  unsigned long window() const { return window_; }

 private:
  bool smooth_;
  test::TempDir game_, lockDir_;
  Frame frame_;
  WindowSession session_;
  unsigned long window_ = 0;
  Geometry geometry_;
  int bar_ = 0;
};

struct View {
  const char* what;
  int w, h;      // the area below the bar
  Rect picture;  // where the picture lands in it
};

TEST(ScaledWindow, OpensAtTwiceTheSizeAndLetterboxesEveryResize) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  ScaledWindow w(false);
  ASSERT_NO_FATAL_FAILURE(w.Start());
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

  // The full-screen key from a resized window, and back to that window.
  ASSERT_NO_FATAL_FAILURE(w.Resize(1000, 600));
  test::XwdImage shot;
  EXPECT_EQ(w.WaitForPicture(1000, 600, {100, 0, 800, 600}, shot).pictureMismatches, 0);
  w.session().Xdo("keydown F5 sleep 0.15 keyup F5");
  ASSERT_TRUE(w.session().WaitFor("full screen on")) << w.session().Log();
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
  ScaledWindow w(true);
  ASSERT_NO_FATAL_FAILURE(w.Start());
  w.ReadGeometry(1200);
  test::XwdImage shot;
  Comparison c = w.WaitForPicture(1600, 1200, {0, 0, 1600, 1200}, shot);
  EXPECT_EQ(c.barMismatches, 0) << c.first;
  EXPECT_TRUE(w.SmoothLooking(c, shot, {w.geometry().x, w.geometry().y + w.bar(), 1600, 1200}))
      << c.pictureMismatches << " pixels differ from nearest scaling";
  // One to one there is nothing to smooth: the frame as it is.
  ASSERT_NO_FATAL_FAILURE(w.Resize(1000, 600));
  c = w.WaitForPicture(1000, 600, {100, 0, 800, 600}, shot);
  EXPECT_EQ(c.pictureMismatches + c.barMismatches, 0) << c.first;
}

}  // namespace
}  // namespace tavok::e2e
