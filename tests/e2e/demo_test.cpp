// The demo game as the build assembles it: it starts, shows its title mode,
// enters the game and runs its first scene with the clock slot.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

TEST(E2eDemo, TitleThenFirstScene) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = CopyGame(std::filesystem::path(TAVOK_BINARY_DIR) / "demo" / "game", "demo");
  ASSERT_EQ(game.error, "");
  RunResult r = RunGame(game, {120, "trace", {}});
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  std::vector<TraceLine> lines = ParseTrace(r.stderrText);
  auto index = [&](const std::string& thread, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].thread == thread && lines[i].text.rfind(text, 0) == 0) return int(i);
    }
    return -1;
  };
  int title = index("T1", "wait 500, 1");
  int enterGame = index("T1", "mode 2");
  int scene = index("T7", "assign s1 += 1");
  int clock = index("slot 1", "assign g1 += 1");
  ASSERT_GE(title, 0) << r.stderrText;
  EXPECT_GT(enterGame, title);
  EXPECT_GT(scene, enterGame);
  EXPECT_GT(clock, scene);
  // 500 ms of title (15 ticks), 2000 + 1000 ms of scene (90 ticks) at 30
  // frames per second fit in 120 ticks: the scene ends by itself.
  int end = index("T7", "end");
  EXPECT_GT(end, index("T7", "wait 1000, 1")) << r.stderrText;
  EXPECT_GT(index("T7", "wait 1000, 1"), scene);
}

// "/S" loads system_edit.msc, goes straight into the game and ends with a
// screenshot once the first scene has ended.
TEST(E2eDemo, UnattendedRunWritesItsScreenshot) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = CopyGame(std::filesystem::path(TAVOK_BINARY_DIR) / "demo" / "game", "demo");
  ASSERT_EQ(game.error, "");
  std::filesystem::remove(game.dir / "screenshot.bmp");
  RunResult r = RunGame(game, {600, "info", {"/S"}});
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_TRUE(std::filesystem::exists(game.dir / "screenshot.bmp")) << r.stderrText;
}

}  // namespace
}  // namespace tavok::e2e
