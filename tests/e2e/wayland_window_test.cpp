// The engine on Wayland through SDL's Wayland driver, with no X display of
// its own: a Weston started by the test on a virtual X server (its X11
// backend gives it a seat, so real X input from xdotool reaches the engine
// as Wayland pointer events). The game switches itself to full screen: the
// compositor's output shows the headless frame letterboxed pixel for pixel,
// clicks land on the hooked tiles, and the engine closes cleanly. The demo's
// window there shows its headless frame pixel for pixel; a compositor
// without a seat, on which SDL's Wayland driver cannot run, is left for X11.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/scaling_game.h"

namespace tavok::e2e {
namespace {

using test::Comparison;
using test::Rect;

// What the log says of the window: its events and the platform's lines.
std::string WindowLines(const std::string& log) {
  std::string out, line;
  std::istringstream in(log);
  while (std::getline(in, line))
    if (line.find("window event") != std::string::npos || line.find(" platform:") != std::string::npos)
      out += line + "\n";
  return out;
}

TEST(WaylandWindow, FullScreenShowsTheFrameAndTakesClicks) {
  std::string why;
  if (!Tools(why) || !WestonInstalled(why)) GTEST_SKIP() << why;
  ScaledWindow w(false, "1100x800x24", true);
  w.session().UseWayland(1024, 768);
  ASSERT_NO_FATAL_FAILURE(w.Start());
  ASSERT_NE(w.session().Log().find("video driver wayland"), std::string::npos) << w.session().Log();
  ASSERT_TRUE(w.session().WaitFor("full screen on")) << w.session().Log();
  // The compositor's output at the screen's corner: the picture at 1.28 times.
  w.SetGeometry({0, 0, 1024, 768}, 0);
  // Weston draws the pointer into its output: it rests in a corner of the
  // picture, which is not compared.
  w.session().Xdo("mousemove 1000 740");
  test::XwdImage shot;
  const Comparison c = w.WaitForPicture(1024, 768, {0, 0, 1024, 768}, shot, {990, 730, 34, 38});
  EXPECT_EQ(c.pictureMismatches + c.barMismatches, 0)
      << c.pictureMismatches << " picture and " << c.barMismatches << " bar pixels differ; first: " << c.first
      << "\nthe engine's platform and window lines:\n" << WindowLines(w.session().Log());
  w.ExpectClicksLand({0, 0, 1024, 768});
  if (HasFailure()) ADD_FAILURE() << "the engine's platform and window lines:\n" << WindowLines(w.session().Log());
  // The keyboard reaches the engine too: F5 leaves full screen.
  w.session().Xdo("keydown F5 sleep 0.15 keyup F5");
  EXPECT_TRUE(w.session().WaitFor("full screen off")) << w.session().Log();
  w.session().Signal(SIGTERM);
  EXPECT_EQ(w.session().WaitForExit(std::chrono::milliseconds(15000)), 0) << w.session().Log();
}

// A high-density output (scale 2): the window's drawable has twice the
// pixels of its points, and full screen fills every one of them with the
// picture; a click on a tile's middle still lands on it.
TEST(WaylandWindow, FullScreenOnADoubleDensityOutputUsesEveryPixel) {
  std::string why;
  if (!Tools(why) || !WestonInstalled(why)) GTEST_SKIP() << why;
  ScaledWindow w(false, "2100x1600x24", true);
  w.session().UseWayland(2048, 1536, 2);
  w.session().UseDefaultRenderer();
  ASSERT_NO_FATAL_FAILURE(w.Start());
  ASSERT_TRUE(w.session().WaitFor("full screen on: picture 2048x1536 at 0,0")) << WindowLines(w.session().Log());
  w.SetGeometry({0, 0, 2048, 1536}, 0);
  w.session().Xdo("mousemove 2000 1490");
  test::XwdImage shot;
  const Comparison c = w.WaitForPicture(2048, 1536, {0, 0, 2048, 1536}, shot, {1980, 1470, 68, 66});
  EXPECT_EQ(c.pictureMismatches + c.barMismatches, 0)
      << c.pictureMismatches << " picture and " << c.barMismatches << " bar pixels differ; first: " << c.first
      << "\nthe engine's platform and window lines:\n" << WindowLines(w.session().Log());
  // Points are whole numbers: a click names one of a point's pixels, so
  // the tiles are clicked in their middles here.
  w.ExpectClick({0, 0, 2048, 1536}, 320, 220, false, 'A');
  w.ExpectClick({0, 0, 2048, 1536}, 360, 260, false, 'D');
  w.session().Signal(SIGTERM);
  EXPECT_EQ(w.session().WaitForExit(std::chrono::milliseconds(15000)), 0);
}

// Where on the output (w x h at the screen's corner) the 800x600 frame shows
// one to one. The compositor places a new window where it likes, inside the
// output for the size it had when first shown; the menu bar attached after
// that makes it taller, so up to `belowEdge` rows of the picture may lie
// past the output's bottom and only those on it are compared. The pixels of
// `skip` are left out. The comparison at the place found, or at the best
// place when there is none.
struct Found {
  int x = -1, y = -1;
  Comparison c;
};
Found FindFrame(const test::XwdImage& shot, const test::Frame& frame, int w, int h, int belowEdge, const Rect& skip) {
  Found best;
  best.c.pictureMismatches = 800L * 600;
  best.c.first = "the frame is nowhere on the output";
  w = std::min(w, shot.width), h = std::min(h, shot.height);
  for (int y = 0; y + 600 - belowEdge <= h; ++y)
    for (int x = 0; x + 800 <= w; ++x) {
      const int rows = std::min(600, h - y);
      // A few spread pixels first: most places fail at once.
      bool maybe = true;
      for (int k = 0; k < 64 && maybe; ++k) {
        const int fx = 7 + (k % 8) * 112, fy = 5 + (k / 8) * (rows - 10) / 8;
        const int sx = x + fx, sy = y + fy;
        const bool skipped = sx >= skip.x && sx < skip.x + skip.w && sy >= skip.y && sy < skip.y + skip.h;
        maybe = skipped || shot.At(sx, sy) == frame.At(fx, fy);
      }
      if (!maybe) continue;
      const Comparison c = test::Compare(shot, frame, {x, y, 800, rows}, {x, y, 800, 600}, skip);
      if (c.pictureMismatches < best.c.pictureMismatches) best = {x, y, c};
      if (c.pictureMismatches == 0) return best;
    }
  return best;
}

// The demo windowed on Wayland: the window appears over the compositor's
// desktop showing, pixel for pixel, the frame the demo presents headless at
// the same ticks (its title screen, which stays as it is once the opening
// movie has ended), and the run ends cleanly after its frames.
TEST(WaylandWindow, TheDemoShowsItsHeadlessFrameAndCloses) {
  std::string why;
  if (!Tools(why) || !WestonInstalled(why)) GTEST_SKIP() << why;
  const fs::path demo = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";
  if (!fs::is_directory(demo)) GTEST_SKIP() << "the demo is not built";
  Game game = CopyGame(demo, "wayland_demo");
  ASSERT_EQ(game.error, "");
  constexpr int kFrames = 360;
  test::TempDir lockDir, dumps;
  const test::ProcessResult headless = test::RunProgram(
      test::TavokPath(), {"--game", game.dir.string(), "--headless", "--virtual-clock", "--max-frames",
                          std::to_string(kFrames), "--dump-frames", dumps.path, "--dump-at",
                          std::to_string(kFrames / 2) + "," + std::to_string(kFrames)},
      {"TAVOK_LOCK_DIR=" + lockDir.path, "-TAVOK_LOG"});
  ASSERT_EQ(headless.status, 0) << headless.err;
  test::Frame last, earlier;
  ASSERT_EQ(test::ReadFrame(dumps / FrameFile(kFrames), last), "");
  ASSERT_EQ(test::ReadFrame(dumps / FrameFile(kFrames / 2), earlier), "");
  // The second half of the run shows one picture, and not a blank one: what
  // the window shows while the engine runs through it must be this frame.
  ASSERT_TRUE(earlier.rgb == last.rgb) << "the demo's picture changes between ticks " << kFrames / 2 << " and "
                                        << kFrames;
  std::vector<uint32_t> colours = last.rgb;
  std::sort(colours.begin(), colours.end());
  ASSERT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100) << "a blank frame";

  // An output wider and taller than the window: the compositor places it
  // at random, inside but for the bar's rows.
  WindowSession s("wayland_demo", "1400x1100x24");
  s.UseWayland(1280, 1024);
  ASSERT_TRUE(s.Start(game, why, {"--max-frames", std::to_string(kFrames)})) << why;
  ASSERT_TRUE(s.WaitFor("video driver wayland")) << s.Log();
  // Weston draws its pointer into the output: it rests at the far corner,
  // and the few pixels it covers there are not compared.
  s.Xdo("mousemove 1279 1023");
  const Rect pointer{1260, 1004, 20, 20};
  test::XwdImage shot;
  Found found;
  found.c.pictureMismatches = -1;
  for (int attempt = 0; attempt < 150 && found.c.pictureMismatches != 0; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (s.Screenshot(game.dir / "shot.xwd", shot)) found = FindFrame(shot, last, 1280, 1024, 40, pointer);
  }
  EXPECT_EQ(found.c.pictureMismatches, 0) << found.c.first << " (best place " << found.x << "," << found.y
                                          << "; the last screenshot is " << (game.dir / "shot.xwd").string() << ")\n"
                                          << WindowLines(s.Log());
  EXPECT_EQ(s.WaitForExit(std::chrono::milliseconds(60000)), 0) << WindowLines(s.Log());
}

// A compositor without a seat (Weston's headless backend: no keyboard, no
// pointer), on which SDL's Wayland driver would crash: asked for Wayland
// alone the engine ends with the start-up status and says why; with an X
// display beside it the engine opens its window there.
TEST(WaylandWindow, ACompositorWithoutASeatIsLeftForX11) {
  std::string why;
  if (!Tools(why) || !WestonInstalled(why)) GTEST_SKIP() << why;
  test::TempDir game, lockDir;
  ASSERT_EQ(BuildScalingGame(game.path, false), "");
  Weston weston;
  ASSERT_TRUE(weston.Start({"--backend=headless-backend.so"}, "", game / "weston.log", why)) << why;
  const std::vector<std::string> env = {"WAYLAND_DISPLAY=" + weston.socket, "XDG_RUNTIME_DIR=" + weston.runtime,
                                        "TAVOK_LOCK_DIR=" + lockDir.path, "-TAVOK_LOG"};
  std::vector<std::string> waylandOnly = env;
  waylandOnly.insert(waylandOnly.end(), {"SDL_VIDEODRIVER=wayland", "-DISPLAY"});
  test::ProcessResult r = test::RunProgram(test::TavokPath(), {"--game", game.path, "--max-frames", "30"}, waylandOnly);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("has no seat"), std::string::npos) << r.err;

  Child server;
  const int number = StartXvfb(server);
  ASSERT_GE(number, 0) << "Xvfb did not start";
  std::vector<std::string> both = env;
  both.insert(both.end(), {"DISPLAY=:" + std::to_string(number), "-SDL_VIDEODRIVER", "SDL_RENDER_DRIVER=software"});
  r = test::RunProgram(test::TavokPath(), {"--game", game.path, "--max-frames", "30", "--log", "debug"}, both);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("video driver x11"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tavok::e2e
