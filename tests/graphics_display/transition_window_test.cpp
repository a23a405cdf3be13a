// A crossfade in a real window under Xvfb, started by a real click (xdotool):
// the window shows the red scene, the click starts a five-second crossfade,
// captures in between show the mixed colours and the blue scene stays after.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_harness.h"
#include "tests/graphics_display/display_game.h"
#include "tests/graphics_display/x_session.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRed = 0xDC1E1E, kBlue = 0x1E28DC;

struct Region {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Where the capture has pixels for which `match` holds, inside `within`
// (the whole capture by default: the window's menu bar lies outside the scene).
template <class Match>
Region Find(const Capture& c, Match match, const Region* within = nullptr) {
  Region r;
  const int x0 = within ? within->left : 0, y0 = within ? within->top : 0;
  const int x1 = within ? within->right + 1 : c.width, y1 = within ? within->bottom + 1 : c.height;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!match(c.At(x, y))) continue;
      ++r.count;
      r.left = std::min(r.left, x);
      r.top = std::min(r.top, y);
      r.right = std::max(r.right, x);
      r.bottom = std::max(r.bottom, y);
    }
  }
  return r;
}

// Between the two scenes: red falling, blue rising, clearly neither.
bool Mixed(uint32_t p) {
  int r = int(p >> 16 & 0xFF), b = int(p & 0xFF);
  return r > 60 && r < 190 && b > 60 && b < 190;
}

TEST(E2eTransitionWindow, AClickStartsACrossfadeThatTheWindowShows) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  if (!fs::exists(kXvfb) || !fs::exists(kXwd) || !fs::exists(kXdotool))
    GTEST_SKIP() << "Xvfb, xwd or xdotool is not installed (packages xvfb, x11-apps, xdotool)";
  Game game = BuildGame("display_transitions");
  ASSERT_EQ(game.error, "");
  ASSERT_EQ(PackPictures(game.dir / "Scenario"), "");

  Child server;
  int number = StartXvfb(server);
  ASSERT_GE(number, 0) << "Xvfb did not start";
  const std::string display = ":" + std::to_string(number);
  Child engine;
  StartEngineWindowed(engine, display, game.dir, 3000, EnginePath().string());

  Capture capture;
  const fs::path file = game.dir / "root.xwd";
  auto isRed = [](uint32_t p) { return p == kRed; };
  auto isBlue = [](uint32_t p) { return p == kBlue; };
  Region red;
  for (int attempt = 0; attempt < 60 && red.count < 800 * 600; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (CaptureScreen(display, file, capture)) red = Find(capture, isRed);
  }
  ASSERT_EQ(red.count, 800 * 600) << "the window never showed the whole red scene";
  EXPECT_EQ(red.right - red.left + 1, 800);
  EXPECT_EQ(red.bottom - red.top + 1, 600);

  ASSERT_TRUE(ClickAt(display, (red.left + red.right) / 2, (red.top + red.bottom) / 2));
  int mixedCaptures = 0;
  Region blue;
  for (int attempt = 0; attempt < 120 && blue.count < 800 * 600; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!CaptureScreen(display, file, capture)) continue;
    // The whole scene mixes at once: a crossfade, not a wipe.
    if (Find(capture, Mixed, &red).count == 800 * 600) ++mixedCaptures;
    blue = Find(capture, isBlue);
  }
  engine.Stop();
  server.Stop();
  EXPECT_GE(mixedCaptures, 1) << "no capture caught the crossfade half way";
  EXPECT_EQ(blue.count, 800 * 600) << "the blue scene never showed whole";
  EXPECT_EQ(blue.left, red.left);
  EXPECT_EQ(blue.top, red.top);
}

}  // namespace
}  // namespace tavok::e2e
