// Scenes of picture layers run by the real engine as unattended ("/S") runs:
// the screenshot each leaves is compared with its golden picture pixel for
// pixel. Pictures are PNG sources turned into image packs by tavok-tool img.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/e2e/e2e_harness.h"
#include "tests/graphics_display/display_game.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

// Fixtures and golden pictures of these tests are named display_<scene>.
const std::string kFixtures = "display_";
const std::string kGoldens = "display_";

// Builds the game, packs every PNG of its Scenario folder into a one-cell pack
// of the same name and gives it the edit-mode system script an "/S" run loads.
Game BuildDisplayGame(const std::string& fixture) {
  Game game = BuildGame(kFixtures + fixture);
  if (!game.error.empty()) return game;
  game.error = PackPictures(game.dir / "Scenario");
  if (!game.error.empty()) return game;
  std::error_code ec;
  fs::copy_file(game.dir / "Scenario" / "system.msc", game.dir / "system_edit.msc",
                fs::copy_options::overwrite_existing, ec);
  if (ec) game.error = "cannot copy the system script: " + ec.message();
  return game;
}

void RunSceneAndCompare(const std::string& fixture, const std::string& test) {
  Game game = BuildDisplayGame(fixture);
  ASSERT_EQ(game.error, "");
  RunResult r = RunGame(game, {300, "info", {"/S"}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  ASSERT_EQ(ScreenshotToPng(game.dir / "screenshot.bmp", game.dir / "screenshot.png"), "");
  EXPECT_EQ(CompareWithGolden(game.dir / "screenshot.png", kGoldens + test, "screenshot.png"), "");
}

#define SKIP_WITHOUT_ENGINE() \
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet"

TEST(E2eDisplay, StillLayers) {
  SKIP_WITHOUT_ENGINE();
  RunSceneAndCompare("layers", "still_layers");
}

TEST(E2eDisplay, AnimationsEndAtTheirTargets) {
  SKIP_WITHOUT_ENGINE();
  RunSceneAndCompare("animations", "animations");
}

TEST(E2eDisplay, BlendModesWaveMaskAndGroups) {
  SKIP_WITHOUT_ENGINE();
  RunSceneAndCompare("effects", "effects");
}

TEST(E2eDisplay, ASecondRunReplacesTheScreenshot) {
  SKIP_WITHOUT_ENGINE();
  Game game = BuildDisplayGame("layers");
  ASSERT_EQ(game.error, "");
  {
    std::ofstream stale(game.dir / "screenshot.bmp", std::ios::binary);
    stale << "an older file";
  }
  RunResult r = RunGame(game, {300, "info", {"/S"}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(fs::file_size(game.dir / "screenshot.bmp"), 1440054u);
  // A run that stops before the scene ends leaves no new screenshot.
  fs::remove(game.dir / "screenshot.bmp");
  r = RunGame(game, {2, "info", {"/S"}});
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_FALSE(fs::exists(game.dir / "screenshot.bmp"));
}

}  // namespace
}  // namespace tavok::e2e
