// The demo's save and load screens and its in-game menu, played with
// scripted input: a save to slot 1 shows in both screens with its
// thumbnail, date, scene title and text; the menu's quick save writes the
// quick-save file; the load screen's tabs light the page shown. Pictures are goldens looked at by eye.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoGame = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";
const fs::path kInput = fs::path(TAVOK_SOURCE_DIR) / "tests/e2e/fixtures/demo/save_screens.input";

TEST(E2eDemoSaves, SlotSaveShowsInTheScreensAndTheMenuQuickSaves) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  ::setenv("TZ", "UTC", 1);  // the slot list's date
  Game game = CopyGame(kDemoGame, "demo_saves");
  ASSERT_EQ(game.error, "");
  const fs::path frames = game.dir / "frames";
  RunResult r = RunGame(game, {245, "info",
                               {"--input", kInput.string(), "--dump-frames", frames.string(), "--dump-at",
                                "170,195,203,220"}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_FALSE(fs::exists(game.dir / "save" / "scene001.dat"));
  EXPECT_TRUE(fs::exists(game.dir / "save" / "scene000.dat")) << r.stderrText;
  EXPECT_TRUE(fs::exists(game.dir / "save" / "scene100.dat")) << r.stderrText;
  for (const char* tick : {"000170", "000195", "000203", "000220"}) {
    SCOPED_TRACE(tick);
    EXPECT_EQ(CompareWithGolden(frames / (std::string(tick) + ".png"), "demo_saves", std::string(tick) + ".png"), "");
  }
}

}  // namespace
}  // namespace tavok::e2e
