// Saving the story and loading it in a new process: the frame after the
// load equals the frame the save was made at, pixel for pixel; the music and
// the looping effect play on; the button saved with the scene answers the
// pointer and a click; settings, globals and read flags come back through
// system.dat; the load screen lists the save with its thumbnail and date.
#include <gtest/gtest.h>
#include <lzf.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "common/bytes.h"
#include "common/file_util.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoScenario = fs::path(TAVOK_BINARY_DIR) / "demo" / "game" / "Scenario";

std::vector<uint8_t> Unpacked(const fs::path& file, size_t size) {
  std::vector<uint8_t> packed, out(size);
  if (!ReadWholeFile(file.string(), packed) || packed.empty()) return {};  // liblzf reads a first byte
  out.resize(lzf_decompress(packed.data(), unsigned(packed.size()), out.data(), unsigned(size)));
  return out;
}

TEST(E2eSaveStory, ALoadInANewProcessShowsTheSavedFrameAndPlaysOn) {
  if (!EngineExists() || !fs::is_directory(kDemoScenario)) GTEST_SKIP() << "the engine or the demo is not built";
  ::setenv("TZ", "UTC", 1);  // the slot list's date, for the golden below
  Game game = BuildGameWithDemoAssets("save_story", {"bg", "chara", "parts", "sound", "system"});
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
  // After that frame the loaded story lingers, and the button saved with it
  // is tried: the pointer over it, away, over it again and a click.
  const fs::path buttonInput = game.dir / "button.input";
  std::ofstream(buttonInput) << "6 move 660 40\n12 move 400 580\n18 move 660 40\n20 down left\n21 up left\n";
  RunResult r2 = RunGame(game, {300, "debug", {"--input", buttonInput.string(), "--dump-frames", second.string()}});
  ASSERT_EQ(r2.exitStatus, 0) << r2.stderrText;
  EXPECT_NE(r2.stderrText.find("loading save/scene100.dat"), std::string::npos) << r2.stderrText;
  EXPECT_EQ(QuitTick(r2.stderrText), 35) << r2.stderrText;  // tick 3, then a second of lingering
  EXPECT_NE(r2.stderrText.find("sound channel 1: \"Scenario\\sound\\bgm.ogg\" playing"), std::string::npos)
      << r2.stderrText;
  EXPECT_NE(r2.stderrText.find("sound channel 4: \"Scenario\\sound\\chime.wav\" playing"), std::string::npos);
  EXPECT_EQ(ComparePictures(second / FrameFile(3), first / FrameFile(lastFrame)), "");

  // The button came back with its routines (200x40 at 560, 20; the pointer
  // at its middle): lit under the pointer, at rest once it left, lit again;
  // the click moved it down to 560, 120.
  const auto at = [&](int tick, int y) { return PixelAt(second / FrameFile(tick), 660, y); };
  const auto lit = [](Rgb c) { return c.r > 150; };
  const auto resting = [](Rgb c) { return c.r >= 0 && c.r < 100 && c.b > c.r; };
  const Rgb rest = at(5, 40);
  EXPECT_TRUE(resting(rest)) << rest.r << "," << rest.g << "," << rest.b;
  EXPECT_TRUE(lit(at(10, 40))) << "the pointer over the button";
  EXPECT_TRUE(resting(at(16, 40))) << "the pointer left";
  EXPECT_TRUE(lit(at(19, 40))) << "over it again";
  const Rgb moved = at(25, 140), before = at(16, 140);
  EXPECT_LE(std::abs(moved.r - rest.r) + std::abs(moved.g - rest.g) + std::abs(moved.b - rest.b), 24)
      << "the clicked button rests at its new place";
  EXPECT_GT(std::abs(before.r - rest.r) + std::abs(before.g - rest.g) + std::abs(before.b - rest.b), 24)
      << "nothing like the button was there before the click";

  // Read flags across the quit: message 1 was new in the first run, which
  // quit through mode 102; the new process finds it read.
  EXPECT_NE(r1.stderrText.find("message 1 of scene 1 starts, unread"), std::string::npos) << r1.stderrText;
  EXPECT_NE(r2.stderrText.find("message 1 of scene 1 starts, read before"), std::string::npos) << r2.stderrText;

  // What system.dat kept: the global that chose the load, the setting the
  // first run changed.
  const std::vector<uint8_t> sys = Unpacked(game.dir / "save" / "system.dat", 630144);
  ASSERT_EQ(sys.size(), 630144u);
  EXPECT_EQ(LoadI32(&sys[0x2D8]), 1);      // g1
  EXPECT_EQ(LoadI32(&sys[0x2D8 + 8]), 1);  // g3: set by the button's click routine after the load
  EXPECT_EQ(LoadI32(&sys[0x008]), 9);      // autoLineSpeed
  EXPECT_EQ(sys[0x1408] & 0x40, 0x40);     // the read flag of message 1 of the first scene

  // Third run: F1 opens the load screen right after the load; its slot list
  // shows the quick save's thumbnail, date, title, text and label.
  const fs::path input = game.dir / "load-screen.input";
  std::ofstream(input) << "2 key F1 down\n3 key F1 up\n";
  const fs::path third = game.dir / "frames-third";
  RunResult r3 = RunGame(game, {6, "debug", {"--input", input.string(), "--dump-frames", third.string(),
                                             "--dump-at", "3"}});
  ASSERT_EQ(r3.exitStatus, 0) << r3.stderrText;
  EXPECT_EQ(CompareWithGolden(third / FrameFile(3), "save_story", "load_screen.png"), "");
}

}  // namespace
}  // namespace tavok::e2e

namespace tavok::e2e {
namespace {

// Starts the engine on the game with an unlimited number of frames.
pid_t StartEngine(const Game& game) {
  const std::string engine = EnginePath().string(), dir = game.dir.string();
  std::vector<std::string> args = {engine, "--game", dir, "--headless", "--virtual-clock", "--log", "off"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("TAVOK_LOCK_DIR", dir.c_str(), 1);
  pid_t pid = -1;
  if (posix_spawn(&pid, engine.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// A kill -9 at any moment of a save leaves every save file either as it was
// or complete: never cut off, never half old and half new.
TEST(E2eSaveStory, AKillDuringSavesLeavesOnlyCompleteFiles) {
  if (!EngineExists() || !fs::is_directory(kDemoScenario)) GTEST_SKIP() << "the engine or the demo is not built";
  Game game = BuildGame("save_kill");
  ASSERT_EQ(game.error, "");
  fs::copy(kDemoScenario / "bg", game.dir / "Scenario" / "bg", fs::copy_options::recursive);
  std::mt19937 random(12345);
  const fs::path quick = game.dir / "save" / "scene100.dat";
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    const pid_t pid = StartEngine(game);
    ASSERT_GT(pid, 0);
    // From the first round on the files exist; the first waits for a save.
    for (int i = 0; i < 400 && !fs::exists(quick); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 300));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the engine ended before the kill";
    ASSERT_TRUE(fs::exists(quick)) << "no save was written";
    for (int n = 100; n <= 110; ++n) {
      const fs::path file = game.dir / "save" / ("scene" + std::to_string(n) + ".dat");
      if (!fs::exists(file)) continue;
      const std::vector<uint8_t> record = Unpacked(file, 685304);
      ASSERT_EQ(record.size(), 685304u) << file;
      EXPECT_EQ(LoadU32(&record[0x8E470]), 40u) << file;  // the thumbnail header: a whole record
      EXPECT_STREQ(reinterpret_cast<const char*>(&record[0xD4]), "Scenario\\scene1.msc") << file;
    }
  }
}

}  // namespace
}  // namespace tavok::e2e
