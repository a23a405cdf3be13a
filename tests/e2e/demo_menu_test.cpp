// The demo's in-game menu and backlog screen played with scripted input: a
// right click opens the menu, which saves, loads the save back and returns to
// the title; the wheel opens the backlog, whose voice button replays a voice.
// Pictures are goldens looked at by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoGame = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";
const fs::path kFixtures = fs::path(TAVOK_SOURCE_DIR) / "tests/e2e/fixtures/demo";

// Where `what` first appears in the log at or after `from`; npos if not.
size_t Find(const std::string& log, const std::string& what, size_t from = 0) { return log.find(what, from); }

size_t Count(const std::string& log, const std::string& what) {
  size_t n = 0;
  for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

TEST(E2eDemoMenu, RightClickMenuSavesLoadsAndReturnsToTheTitle) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  ::setenv("TZ", "UTC", 1);  // the slot list's date
  Game game = CopyGame(kDemoGame, "demo_menu");
  ASSERT_EQ(game.error, "");
  const fs::path frames = game.dir / "frames";
  const RunResult r = RunGame(game, {580, "trace",
                                     {"--input", (kFixtures / "menu.input").string(), "--dump-frames",
                                      frames.string(), "--dump-at", "125,500,570"}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText.substr(0, 4000);
  const std::string& log = r.stderrText;

  // Saved from the save screen the menu opened, into slot 1.
  EXPECT_TRUE(fs::is_regular_file(game.dir / "save" / "scene000.dat"));
  const size_t saved = Find(log, "info save: saved save/scene000.dat");
  ASSERT_NE(saved, std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(Find(log, "T3 @", 0), std::string::npos);

  // Sora's line was reached, then the load put the story back at Mina's
  // first line: reading on reaches Sora's line a second time.
  const std::string sora = "trace vm: T7 @0004e5: msg.show 2,";
  const size_t firstSora = Find(log, sora, saved);
  ASSERT_NE(firstSora, std::string::npos);
  const size_t loaded = Find(log, "info save: loading save/scene000.dat", firstSora);
  ASSERT_NE(loaded, std::string::npos) << "the menu's load button loads slot 1";
  EXPECT_NE(Find(log, sora, loaded), std::string::npos) << "the loaded story goes on from the saved message";
  EXPECT_EQ(Count(log, sora), 2u);
  EXPECT_EQ(Count(log, "scene thread T7 ended"), 0u);

  // タイトル asks first (routine 1), はい ends the story: the title script runs again.
  const size_t asked = Find(log, "trace vm: T3 @000559: sysmenu.open 1", loaded);
  ASSERT_NE(asked, std::string::npos);
  EXPECT_NE(Find(log, "mode 1", asked), std::string::npos);
  EXPECT_EQ(Count(log, "trace vm: T1 @000000: if g91 == 1 jump 2"), 2u) << "the title script loaded a second time";

  for (const char* tick : {"000125", "000500", "000570"}) {  // the menu, the question, the title
    SCOPED_TRACE(tick);
    EXPECT_EQ(CompareWithGolden(frames / (std::string(tick) + ".png"), "demo_menu", std::string(tick) + ".png"),
              "");
  }
}

TEST(E2eDemoMenu, WheelOpensTheBacklogItsButtonReplaysTheVoiceAndRightClickReturns) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  Game game = CopyGame(kDemoGame, "demo_backlog");
  ASSERT_EQ(game.error, "");
  const fs::path frames = game.dir / "frames";
  const RunResult r = RunGame(game, {310, "trace",
                                     {"--input", (kFixtures / "backlog.input").string(), "--dump-frames",
                                      frames.string(), "--dump-at", "270,300"}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText.substr(0, 4000);
  const std::string& log = r.stderrText;
  const size_t opened = Find(log, "Scenario\\backlog.msc loaded into T6");
  ASSERT_NE(opened, std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(Find(log, "backlog row 1: replaying entry 0, \"Scenario\\voice\\mina01.wav\"", opened), std::string::npos);
  EXPECT_EQ(Count(log, "msg.show 2,"), 1u) << "back from the backlog, the waiting message is neither restarted nor lost";
  EXPECT_EQ(Count(log, "msg.show 3,"), 0u);

  // The page over its backdrop: Mina's and Sora's lines in rows 1 and 2.
  EXPECT_EQ(CompareWithGolden(frames / "000270.png", "demo_menu", "backlog_000270.png"), "");
  // Back in the story: the scene and its message window again.
  const Rgb sky = PixelAt(frames / "000300.png", 400, 20);
  EXPECT_GT(sky.b, sky.g);
  const Rgb page = PixelAt(frames / "000270.png", 400, 20);
  EXPECT_LT(page.r + page.g + page.b, 150) << "the backdrop covers the sky";
}

}  // namespace
}  // namespace tavok::e2e
