// The demo's save and load screens in a real window under Xvfb, driven by
// real X input from xdotool: F2 opens the save screen, a click on slot 1
// saves there, F1 shows the slot with its thumbnail, and a click on it loads
// the game again.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/demo_window.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoGame = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";

TEST(E2eDemoSavesWindow, RealKeysAndClicksSaveAndLoadThroughTheScreens) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  if (!fs::exists(kXvfb) || !fs::exists(kXwd) || !fs::exists(kXdotool))
    GTEST_SKIP() << "Xvfb, xwd or xdotool is not installed";
  Game game = CopyGame(kDemoGame, "demo_saves_window");
  ASSERT_EQ(game.error, "");
  // The engine's own start (not StartEngineWindowed): its log goes to a file
  // the test reads at the end.
  DemoWindow window;
  ASSERT_EQ(window.Start(game, "info"), "");
  DemoDisplay& x = window.x;
  // はじめから, then F2 in the game; the save screen shows slot 1's
  // thumbnail place still black. A slow start (sanitizers, a busy machine)
  // may miss the first click: try again.
  bool saveScreen = false;
  for (int attempt = 0; attempt < 8 && !saveScreen; ++attempt) {
    x.ClickAt(400, 380);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.Key("F2");
    saveScreen = x.WaitFor([&] { return x.Capture() && !x.AnyColourIn(40, 90, 70, 50); }, 2);
  }
  ASSERT_TRUE(saveScreen) << "the save screen did not open";
  x.ClickAt(210, 116);  // slot 1
  const fs::path save = game.dir / "save" / "scene000.dat";
  EXPECT_TRUE(x.WaitFor([&] { return fs::exists(save); }, 5)) << "the click on slot 1 did not save";
  EXPECT_TRUE(x.WaitFor([&] { return x.AnyColourIn(40, 90, 70, 50); }, 5)) << "slot 1 shows no thumbnail";
  EXPECT_FALSE(x.AnyColourIn(425, 90, 70, 50)) << "slot 6 is empty and stays black";

  x.ClickAt(700, 34);  // もどる
  std::this_thread::sleep_for(std::chrono::seconds(1));
  x.Key("F1");
  EXPECT_TRUE(x.WaitFor([&] { return x.AnyColourIn(40, 90, 70, 50) && !x.AnyColourIn(425, 90, 70, 50); }, 5))
      << "the load screen does not list slot 1 with its thumbnail";
  x.ClickAt(210, 116);  // load slot 1: back in the scene, the slot page is gone
  EXPECT_TRUE(x.WaitFor([&] { return x.AnyColourIn(425, 90, 70, 50); }, 5)) << "the load did not return to the game";

  window.Stop();
  const std::string log = EngineLog(game);
  EXPECT_NE(log.find("loading save/scene000.dat"), std::string::npos) << log;
}

}  // namespace
}  // namespace tavok::e2e
