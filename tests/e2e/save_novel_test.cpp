// A save made in novel mode in the middle of a page: loading it in a new
// process draws the page's earlier messages again, so the frame after the
// load equals the frame the save was made at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoScenario = fs::path(TAVOK_BINARY_DIR) / "demo" / "game" / "Scenario";

TEST(E2eSaveNovel, ALoadDrawsTheEarlierMessagesOfThePageAgain) {
  if (!EngineExists() || !fs::is_directory(kDemoScenario)) GTEST_SKIP() << "the engine or the demo is not built";
  Game game = BuildGameWithDemoAssets("save_novel", {"bg", "system"});
  ASSERT_EQ(game.error, "");
  const fs::path first = game.dir / "frames-first", second = game.dir / "frames-second";

  // First run: the three messages stack up; slot 1 saves in tick S and quits
  // in tick S + 1, the last frame drawn.
  RunResult r1 = RunGame(game, {200, "debug", {"--dump-frames", first.string()}});
  ASSERT_EQ(r1.exitStatus, 0) << r1.stderrText;
  const int lastFrame = QuitTick(r1.stderrText) - 1;
  ASSERT_GT(lastFrame, 20) << r1.stderrText;
  ASSERT_TRUE(fs::exists(game.dir / "save" / "scene100.dat")) << r1.stderrText;

  // Second run: the title loads the quick save in tick 1; the restored third
  // message types again from tick 2 and the slot quits in tick 3.
  RunResult r2 = RunGame(game, {200, "debug", {"--dump-frames", second.string()}});
  ASSERT_EQ(r2.exitStatus, 0) << r2.stderrText;
  EXPECT_NE(r2.stderrText.find("loading save/scene100.dat"), std::string::npos) << r2.stderrText;
  EXPECT_EQ(QuitTick(r2.stderrText), 4) << r2.stderrText;
  EXPECT_EQ(ComparePictures(second / FrameFile(3), first / FrameFile(lastFrame)), "");
  // The page before the load, looked at once.
  EXPECT_EQ(CompareWithGolden(first / FrameFile(lastFrame), "save_novel", "page.png"), "");
}

// Neither the save folder beside the game nor the player's own folder can be
// made (files stand where they would go, which stops root too): the save
// fails, the player is told with the file layer's message box (headless: a
// line on stderr, answered at once) and the story goes on to its end.
TEST(E2eSaveNovel, ASaveThatCannotBeWrittenIsToldToThePlayer) {
  if (!EngineExists() || !fs::is_directory(kDemoScenario)) GTEST_SKIP() << "the engine or the demo is not built";
  Game game = BuildGameWithDemoAssets("save_novel", {"bg", "system"});
  ASSERT_EQ(game.error, "");
  std::ofstream(game.dir / "save") << "a file where the save folder would be";
  std::ofstream(game.dir / "no-data-home") << "a file where the player's folder would be";
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", (game.dir / "no-data-home").c_str(), 1);
  RunResult r = RunGame(game, {200, "debug", {}});
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_NE(r.stderrText.find("tavok: save\\scene100.dat: \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB"),
            std::string::npos)
      << r.stderrText;  // "ファイル…", the message box's text, captioned with the file
  EXPECT_NE(r.stderrText.find("the game could not be saved"), std::string::npos);
  EXPECT_GT(QuitTick(r.stderrText), 20) << "the story goes on after the failed save";
  EXPECT_FALSE(fs::is_directory(game.dir / "save"));
}

}  // namespace
}  // namespace tavok::e2e
