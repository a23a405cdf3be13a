// Saving the story and loading it in a new process: the frame after the
// load equals the frame the save was made at, pixel for pixel; the music and
// the looping effect play on; settings and globals come back through
// system.dat; the load screen lists the save with its thumbnail and date.
#include <gtest/gtest.h>
#include <lzf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "common/bytes.h"
#include "common/file_util.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoScenario = fs::path(TAVOK_BINARY_DIR) / "demo" / "game" / "Scenario";

// The story fixture with the demo's pictures and sounds.
Game StoryGame() {
  Game game = BuildGame("save_story");
  if (!game.error.empty()) return game;
  std::error_code ec;
  for (const char* folder : {"bg", "chara", "parts", "sound", "system"})
    fs::copy(kDemoScenario / folder, game.dir / "Scenario" / folder, fs::copy_options::recursive, ec);
  if (ec) game.error = "cannot copy the demo's assets: " + ec.message();
  return game;
}

int QuitTick(const std::string& log) {
  std::smatch m;
  static const std::regex quit("tick ([0-9]+): quit");
  return std::regex_search(log, m, quit) ? std::stoi(m[1]) : -1;
}

std::string Tick(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%06d.png", n);
  return name;
}

std::vector<uint8_t> Unpacked(const fs::path& file, size_t size) {
  std::vector<uint8_t> packed, out(size);
  if (!ReadWholeFile(file.string(), packed)) return {};
  out.resize(lzf_decompress(packed.data(), unsigned(packed.size()), out.data(), unsigned(size)));
  return out;
}

TEST(E2eSaveStory, ALoadInANewProcessShowsTheSavedFrameAndPlaysOn) {
  if (!EngineExists() || !fs::is_directory(kDemoScenario)) GTEST_SKIP() << "the engine or the demo is not built";
  ::setenv("TZ", "UTC", 1);  // the slot list's date, for the golden below
  Game game = StoryGame();
  ASSERT_EQ(game.error, "");
  const fs::path first = game.dir / "frames-first", second = game.dir / "frames-second";

  // First run: the scene plays; slot 1 saves in tick S, waits one turn and
  // quits in tick S + 1, whose frame is the last one (the quit is noticed in
  // tick S + 2).
  RunResult r1 = RunGame(game, {300, "debug", {"--dump-frames", first.string()}});
  ASSERT_EQ(r1.exitStatus, 0) << r1.stderrText;
  const int lastFrame = QuitTick(r1.stderrText) - 1;
  ASSERT_GT(lastFrame, 20) << r1.stderrText;
  ASSERT_TRUE(fs::exists(game.dir / "save" / "scene100.dat")) << r1.stderrText;
  ASSERT_TRUE(fs::exists(game.dir / "save" / "system.dat"));

  // Second run: the title finds g1 = 1 in system.dat and loads the quick save
  // in tick 1 (a load ends its frame). Tick 2 runs the slots once more and
  // starts typing the restored message, which shows from tick 3 on; the
  // restored slot 1 goes on after its save, waits that turn and quits in
  // tick 3. So tick 3 is the same frame of the story as the first run's last.
  RunResult r2 = RunGame(game, {300, "debug", {"--dump-frames", second.string()}});
  ASSERT_EQ(r2.exitStatus, 0) << r2.stderrText;
  EXPECT_NE(r2.stderrText.find("loading save/scene100.dat"), std::string::npos) << r2.stderrText;
  EXPECT_EQ(QuitTick(r2.stderrText), 4) << r2.stderrText;
  EXPECT_NE(r2.stderrText.find("sound channel 1: \"Scenario\\sound\\bgm.ogg\" playing"), std::string::npos)
      << r2.stderrText;
  EXPECT_NE(r2.stderrText.find("sound channel 4: \"Scenario\\sound\\chime.wav\" playing"), std::string::npos);
  EXPECT_EQ(CompareWithGoldenFile(second / Tick(3), first / Tick(lastFrame)), "");

  // What system.dat kept: the global that chose the load, the setting the
  // first run changed.
  const std::vector<uint8_t> sys = Unpacked(game.dir / "save" / "system.dat", 630144);
  ASSERT_EQ(sys.size(), 630144u);
  EXPECT_EQ(LoadI32(&sys[0x2D8]), 1);  // g1
  EXPECT_EQ(LoadI32(&sys[0x008]), 9);  // autoLineSpeed

  // Third run: F1 opens the load screen right after the load; its slot list
  // shows the quick save's thumbnail, date, title, text and label.
  const fs::path input = game.dir / "load-screen.input";
  std::ofstream(input) << "2 key F1 down\n3 key F1 up\n";
  const fs::path third = game.dir / "frames-third";
  RunResult r3 = RunGame(game, {6, "debug", {"--input", input.string(), "--dump-frames", third.string(),
                                             "--dump-at", "3"}});
  ASSERT_EQ(r3.exitStatus, 0) << r3.stderrText;
  EXPECT_EQ(CompareWithGolden(third / Tick(3), "save_story", "load_screen.png"), "");
}

}  // namespace
}  // namespace tavok::e2e
