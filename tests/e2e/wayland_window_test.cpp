// The engine on Wayland through SDL's Wayland driver, with no X display of
// its own: a Weston started by the test on a virtual X server (its X11
// backend gives it a seat, so real X input from xdotool reaches the engine
// as Wayland pointer events). The game switches itself to full screen: the
// compositor's output shows the headless frame letterboxed pixel for pixel,
// clicks land on the hooked tiles, and the engine closes cleanly. The demo
// opens its window there and presents its first frames; a compositor without
// a seat, on which SDL's Wayland driver cannot run, is left for X11.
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

// The demo windowed on Wayland: the window appears over the compositor's
// desktop with the demo's picture in it, and the run ends cleanly after its
// frames.
TEST(WaylandWindow, TheDemoOpensPresentsAndCloses) {
  std::string why;
  if (!Tools(why) || !WestonInstalled(why)) GTEST_SKIP() << why;
  const fs::path demo = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";
  if (!fs::is_directory(demo)) GTEST_SKIP() << "the demo is not built";
  Game game = CopyGame(demo, "wayland_demo");
  ASSERT_EQ(game.error, "");
  WindowSession s("wayland_demo", "1100x800x24");
  s.UseWayland(1024, 768);
  ASSERT_TRUE(s.Start(game, why, {"--max-frames", "240"})) << why;
  const test::XwdImage& desktop = s.Desktop();
  test::XwdImage shot;
  ASSERT_TRUE(s.WaitFor("video driver wayland")) << s.Log();
  ASSERT_TRUE(s.WaitFor("start-up done")) << s.Log();
  // The window covers the desktop with the demo's picture once presented:
  // at least 800 columns wide, and (the compositor may place it partly
  // below the output's edge) most of an 800x600 picture.
  long changed = 0;
  int left = 1024, right = -1;
  for (int attempt = 0; attempt < 50 && (changed < 800L * 500 || right - left < 799); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!s.Screenshot(game.dir / "shot.xwd", shot)) continue;
    changed = 0, left = 1024, right = -1;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x)
        if (shot.At(x, y) != desktop.At(x, y)) ++changed, left = std::min(left, x), right = std::max(right, x);
  }
  EXPECT_GE(changed, 800L * 500) << "the demo's window did not show\n" << WindowLines(s.Log());
  EXPECT_GE(right - left + 1, 800) << "the window is narrower than the picture";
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
