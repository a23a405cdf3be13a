// The real window under Xvfb shows the same pixels as the headless screenshot:
// the still-layers scene runs windowed (SDL backend) on a virtual X server, a
// capture of the root window is searched for the golden picture.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "graphics/nx/png_io.h"
#include "tests/e2e/e2e_harness.h"
#include "tests/graphics_display/display_game.h"
#include "tests/graphics_display/x_session.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

// Where the picture's top-left pixel could be: the first place whose first
// row equals the picture's first row; then the whole picture must match.
bool ContainsPicture(const Capture& c, const png::Image& g) {
  auto golden = [&](int x, int y) {
    const uint8_t* p = &g.pixels[(size_t(y) * g.width + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  };
  for (int oy = 0; oy + g.height <= c.height; ++oy) {
    for (int ox = 0; ox + g.width <= c.width; ++ox) {
      bool same = true;
      for (int y = 0; y < g.height && same; ++y)
        for (int x = 0; x < g.width && same; ++x)
          same = c.At(ox + x, oy + y) == golden(x, y);
      if (same) return true;
    }
  }
  return false;
}

TEST(E2eDisplayWindow, TheWindowShowsTheHeadlessPicture) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  if (!fs::exists(kXvfb) || !fs::exists(kXwd)) GTEST_SKIP() << "Xvfb or xwd is not installed";
  png::Image golden;
  std::string error;
  fs::path goldenFile = fs::path(TAVOK_SOURCE_DIR) / "tests/e2e/golden/display_still_layers/screenshot.png";
  ASSERT_TRUE(png::ReadFile(goldenFile.string(), golden, &error)) << error;
  ASSERT_EQ(golden.format, png::Format::Rgb);

  Game game = BuildGame("display_layers");
  ASSERT_EQ(game.error, "");
  ASSERT_EQ(PackPictures(game.dir / "Scenario"), "");

  Child server;
  int number = StartXvfb(server);
  ASSERT_GE(number, 0) << "Xvfb did not start";
  std::string display = ":" + std::to_string(number);

  Child engine;
  StartEngineWindowed(engine, display, game.dir, 600, EnginePath().string());
  // The scene ends after a few frames; its last picture stays on screen.
  bool found = false;
  Capture capture;
  for (int attempt = 0; attempt < 40 && !found; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (CaptureScreen(display, game.dir / "root.xwd", capture)) found = ContainsPicture(capture, golden);
  }
  engine.Stop();
  server.Stop();
  EXPECT_TRUE(found) << "the window never showed the golden picture " << goldenFile << " (last capture "
                     << capture.width << "x" << capture.height << ", pixel at 112,84: " << std::hex
                     << (capture.rgb.empty() ? 0u : capture.At(112, 84)) << ")";
}

}  // namespace
}  // namespace tavok::e2e
