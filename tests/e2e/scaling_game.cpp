/*
 * Builds a small game of four coloured tiles over a test picture, runs it in a real window, and
 * checks that the scaled picture matches and that clicks reach the tile drawn under the pointer.
 * Start comes first, because it takes the headless frame that later screenshots are compared with.
 * The window's place and bar height must be known next, since comparing and clicking compute
 * screen positions from them. A click is confirmed through the session's log, where each tile's
 * hit routine shows up as its own counter assignment.
 */
#include "tests/e2e/scaling_game.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace tavok::e2e {

using test::Comparison;
using test::Rect;
using test::SourceOf;

// Returns an empty string on success, otherwise the first error met. The title script grows in
// `title` while the hit routines gather in `hits`, which is appended after the idle loop so that
// the script never falls through into them.
std::string BuildScalingGame(const std::string& dir, bool smooth, bool fullScreen) {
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
    // Layers 20 to 23 give the digits 1 to 4, so tile B on layer 21 runs "assign g12 += 1".
    // ExpectClick turns that digit back into the letter, so layers and letters must stay in step.
    hits += std::string("hit") + t.name + ":\n    assign g1" + std::to_string(t.layer - 19) + " += 1\n    jump idle\n";
  }
  // The light drawing mode scales with nearest neighbour; the normal one
  // (the default) bilinearly.
  if (!smooth) title += "    cfg.setting 19, 0, 1\n";
  if (fullScreen) title += "    cfg.setting 18, 0, 1\n";
  title += "idle:\n    wait 3600000, 0\n    jump idle\n" + hits;
  const std::string system = "    cfg.title \"TavokScaledWindow\"\n    cfg.script 1, \"Scenario\\title.msc\"\n    mode 1\n    end\n";
  if (std::string e = test::Assemble(system, dir + "/Scenario/system.msc"); !e.empty()) return e;
  return test::Assemble(title, dir + "/Scenario/title.msc");
}

namespace {

// The window pixels (offsets into a span of `shown`) that show picture pixel
// `p` of `full`: the first and the last.
int FirstShowing(int p, int full, int shown) {
  // The scan relies on SourceOf not decreasing. If shrinking drops `p`, it stops at the first
  // window pixel showing a later one.
  int d = 0;
  while (d < shown && SourceOf(d, full, shown) < p) ++d;
  return d;
}
int LastShowing(int p, int full, int shown) {
  int d = shown - 1;
  while (d > 0 && SourceOf(d, full, shown) > p) --d;
  return d;
}

}  // namespace

void ScaledWindow::Start() {
  ASSERT_EQ(BuildScalingGame(game_.path, smooth_, fullScreen_), "");
  // An ASSERT that fails leaves only this method, so a caller has to check for fatal failures
  // before going on.
  ASSERT_EQ(test::HeadlessFrame(game_.path, lockDir_.path, frame_), "");
  // The frame is the test picture with the tiles (not a blank screen).
  ASSERT_EQ(frame_.At(0, 0), 0xFF00FFu);
  ASSERT_EQ(frame_.At(100, 100), 0xC03020u);
  // Tile A ends at 300 + 40 - 1 = 339 across and 200 + 40 - 1 = 239 down; the next pixel
  // diagonally is D's first.
  ASSERT_EQ(frame_.At(339, 239), kTiles[0].rgb);
  ASSERT_EQ(frame_.At(340, 240), kTiles[3].rgb);
  std::string why;
  ASSERT_TRUE(session_.Start(Game{game_.path, ""}, why)) << why;
  ASSERT_TRUE(session_.WaitFor("T1 @")) << session_.Log();
}

void ScaledWindow::FindWindow() {
  window_ = session_.Window("TavokScaledWindow");
  ASSERT_NE(window_, 0u);
}

void ScaledWindow::ReadGeometry(int pictureAreaH) {
  geometry_ = session_.WindowGeometry(window_);
  // A window 620 high with a picture area of 600 gives a bar of 20. Resize adds this to the height
  // it asks for, so it must be set before.
  bar_ = geometry_.h - pictureAreaH;
}

void ScaledWindow::Resize(int w, int h) {
  ASSERT_EQ(session_.Xdo("windowsize " + std::to_string(window_) + " " + std::to_string(w) + " " +
                         std::to_string(h + bar_)),
            0);
}

Comparison ScaledWindow::WaitForPicture(int w, int h, const Rect& picture, test::XwdImage& shot, const Rect& skip) {
  const Rect area{geometry_.x, geometry_.y + bar_, w, h};
  const Rect onScreen{area.x + picture.x, area.y + picture.y, picture.w, picture.h};
  // The normal drawing mode scales with SDL's bilinear scaler; one to one
  // there is nothing to blend.
  const bool bilinear = smooth_ && (picture.w != 800 || picture.h != 600);
  const std::vector<uint32_t> scaled = bilinear ? test::SmoothlyScaled(frame_, picture.w, picture.h)
                                                : std::vector<uint32_t>{};
  Comparison last;
  // This text is what the caller sees if no attempt yields a screenshot.
  last.first = bilinear && scaled.empty() ? "SDL did not scale the frame" : "no screenshot";
  if (bilinear && scaled.empty()) return last;
  for (int attempt = 0; attempt < 75; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!session_.Screenshot(game_ / "root.xwd", shot)) continue;
    last = bilinear ? test::CompareScaled(shot, scaled, area, onScreen, skip)
                    : test::Compare(shot, frame_, area, onScreen, skip);
    if (last.pictureMismatches == 0 && last.barMismatches == 0) break;
  }
  return last;
}

void ScaledWindow::ExpectClick(const Rect& picture, int px, int py, bool last, char want) {
  const int dx = last ? LastShowing(px, 800, picture.w) : FirstShowing(px, 800, picture.w);
  const int dy = last ? LastShowing(py, 600, picture.h) : FirstShowing(py, 600, picture.h);
  const int sx = geometry_.x + picture.x + dx, sy = geometry_.y + bar_ + picture.y + dy;
  // Searching only from here keeps an earlier click's assignment from being counted for this one.
  const size_t from = session_.Log().size();
  // The engine reads the pointer and the button once a frame: the pointer
  // rests on the tile for some frames before the press, which is held.
  session_.Xdo("mousemove --sync " + std::to_string(sx) + " " + std::to_string(sy) +
               " sleep 0.1 mousedown 1 sleep 0.15 mouseup 1");
  char got = 0;
  for (int i = 0; i < 200 && !got; ++i) {
    const std::string log = session_.Log();
    const size_t at = log.find("assign g1", from);
    // "assign g1" is nine characters, so the digit sits at `at` + 9: '2' gives 'B'. If the log
    // ends before the digit, the next poll tries again, for about ten seconds in all.
    if (at != std::string::npos && at + 9 < log.size()) got = char('A' + (log[at + 9] - '1'));
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(got, want) << "picture pixel " << px << "," << py << " shown at screen " << sx << "," << sy
                       << (got ? "" : ": no tile counted the click");
}

void ScaledWindow::ExpectClicksLand(const Rect& picture) {
  ExpectClick(picture, 300, 200, false, 'A');
  ExpectClick(picture, 339, 239, true, 'A');
  ExpectClick(picture, 340, 239, false, 'B');
  ExpectClick(picture, 339, 240, true, 'C');
  ExpectClick(picture, 340, 240, false, 'D');
}

}  // namespace tavok::e2e
