// The engine on Wayland through SDL's Wayland driver, with no X display of
// its own: a Weston started by the test on a virtual X server (its X11
// backend gives it a seat, so real X input from xdotool reaches the engine
// as Wayland pointer events). The game switches itself to full screen: the
// compositor's output shows the headless frame letterboxed pixel for pixel,
// clicks land on the hooked tiles, and the engine closes cleanly. The demo
// opens its window there and presents its first frames.
#include <gtest/gtest.h>

#include <signal.h>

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

}  // namespace
}  // namespace tavok::e2e
