// The demo's in-game menu and backlog screen played with scripted input: a
// right click opens the menu, which saves, loads the save back and returns to
// the title; the wheel opens the backlog, whose voice button replays a voice.
// Pictures are goldens looked at by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/nx/png_io.h"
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

// A fresh copy of the demo (<build>/e2e/<name>-...) played with the scripted
// input of fixtures/demo/<input>, the ticks of `dumpAt` kept in its frames/.
struct Played {
  Game game;
  fs::path frames;
  RunResult run;
  std::string Failure() const {  // empty when the run worked
    return !game.error.empty() ? game.error : run.exitStatus != 0 ? run.stderrText.substr(0, 4000) : "";
  }
};
Played PlayDemo(const std::string& name, const std::string& input, int ticks, const std::string& dumpAt,
                const std::string& log = "trace") {
  Played p{CopyGame(kDemoGame, name), {}, {}};
  if (!p.game.error.empty()) return p;
  p.frames = p.game.dir / "frames";
  p.run = RunGame(p.game, {ticks, log,
                           {"--input", (kFixtures / input).string(), "--dump-frames", p.frames.string(), "--dump-at",
                            dumpAt}});
  return p;
}

TEST(E2eDemoMenu, RightClickMenuSavesLoadsAndReturnsToTheTitle) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  ::setenv("TZ", "UTC", 1);  // the slot list's date
  const Played p = PlayDemo("demo_menu", "menu.input", 580, "125,500,570");
  ASSERT_EQ(p.Failure(), "");
  const Game& game = p.game;
  const fs::path& frames = p.frames;
  const std::string& log = p.run.stderrText;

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
  const size_t asked = Find(log, ": sysmenu.open 1", loaded);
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
  const Played p = PlayDemo("demo_backlog", "backlog.input", 310, "270,300");
  ASSERT_EQ(p.Failure(), "");
  const fs::path& frames = p.frames;
  const std::string& log = p.run.stderrText;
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

TEST(E2eDemoMenu, QuickLoadSettingsAndQuitFromTheMenu) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  const Played p = PlayDemo("demo_menu_quick", "menu_quick.input", 700, "380,500");
  ASSERT_EQ(p.Failure(), "");
  const fs::path& frames = p.frames;
  const std::string& log = p.run.stderrText;

  // クイックセーブ on Mina's line; reading on reaches Sora's; クイックロード
  // brings Mina's line back, and reading on reaches Sora's a second time.
  const size_t saved = Find(log, "info save: saved save/scene100.dat");
  ASSERT_NE(saved, std::string::npos) << log.substr(0, 4000);
  const std::string sora = ": msg.show 2,";
  const size_t firstSora = Find(log, sora, saved);
  ASSERT_NE(firstSora, std::string::npos);
  const size_t loaded = Find(log, "info save: loading save/scene100.dat", firstSora);
  ASSERT_NE(loaded, std::string::npos) << "the menu's quick load loads the quick save";

  // 設定: the settings screen draws its page; a right click goes back to the
  // story, which goes on from the loaded message.
  const size_t settings = Find(log, "T10 @", loaded);
  ASSERT_NE(settings, std::string::npos) << "the settings screen did not run";
  EXPECT_NE(Find(log, "lay.text 264, 67, 9, 22, 1, \"もどる\"", settings), std::string::npos);
  const size_t secondSora = Find(log, sora, settings);
  EXPECT_NE(secondSora, std::string::npos) << "back from the settings screen, the story goes on";
  EXPECT_EQ(Count(log, sora), 2u);
  EXPECT_EQ(Count(log, "scene thread T7 ended"), 0u);
  const Rgb panel = PixelAt(frames / "000380.png", 400, 200), scene = PixelAt(frames / "000500.png", 400, 200);
  EXPECT_LT(panel.r, 40) << "the settings panel is up";
  EXPECT_GT(scene.r, 100) << "the sky shows again behind the story";

  // 終了 asks (routine 2), はい quits: the run ends by itself, writing system.dat.
  const size_t asked = Find(log, ": sysmenu.open 2", secondSora);
  ASSERT_NE(asked, std::string::npos);
  EXPECT_NE(Find(log, ": quit", asked), std::string::npos);
  const int quit = QuitTick(log);
  EXPECT_GT(quit, 565);
  EXPECT_LT(quit, 700) << "the game quit before the run's last frame";
  EXPECT_NE(Find(log, "wrote save/system.dat", asked), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(p.game.dir / "save" / "system.dat"));
}

// The mean of r + g + b over a 200x40 button of the backlog page at (580, y).
double ButtonBrightness(const fs::path& png, int y) {
  png::Image image;
  if (!png::ReadFile(png.string(), image)) return -1;
  const int c = image.Channels();
  double sum = 0;
  for (int row = y; row < y + 40; ++row)
    for (int col = 580; col < 780; ++col) {
      const uint8_t* p = &image.pixels[(size_t(row) * size_t(image.width) + size_t(col)) * size_t(c)];
      sum += p[0] + p[1] + p[2];
    }
  return sum / (200 * 40);
}

// Read on to message 5, which has no voice: on the backlog page (Sora's and
// Mina's voiced lines above it) row 3's こえ is faded out, stays so under the
// pointer and takes no click, while row 1's lights up and replays Sora's voice.
TEST(E2eDemoMenu, TheBacklogsVoiceButtonIsOffOnARowWithoutAVoice) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  const Played p = PlayDemo("demo_backlog_voiceless", "backlog_voiceless.input", 620, "555,575,595", "debug");
  ASSERT_EQ(p.Failure(), "");
  const fs::path& frames = p.frames;
  const std::string& log = p.run.stderrText;
  const size_t opened = Find(log, "Scenario\\backlog.msc loaded into T6");
  ASSERT_NE(opened, std::string::npos) << log.substr(0, 4000);
  EXPECT_EQ(Find(log, "backlog row 3", opened), std::string::npos) << "the faded button took the click";
  EXPECT_NE(Find(log, "backlog row 1: replaying entry 1, \"Scenario\\voice\\sora01.wav\"", opened), std::string::npos);

  const double rest = ButtonBrightness(frames / "000555.png", 60);
  ASSERT_GT(rest, 0);
  for (const char* tick : {"000555", "000575"}) {
    SCOPED_TRACE(tick);
    EXPECT_LT(ButtonBrightness(frames / (std::string(tick) + ".png"), 420), rest - 40) << "row 3 is faded";
    EXPECT_NEAR(ButtonBrightness(frames / (std::string(tick) + ".png"), 240), rest, 1) << "row 2 is live, at rest";
  }
  EXPECT_GT(ButtonBrightness(frames / "000595.png", 60), rest + 80) << "row 1 lights under the pointer";
}

}  // namespace
}  // namespace tavok::e2e
