// Saving the story and loading it in a new process: the frame after the
// load equals the frame the save was made at, pixel for pixel; the music and
// the looping effect play on; settings and globals come back through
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
  RunResult r2 = RunGame(game, {300, "debug", {"--dump-frames", second.string()}});
  ASSERT_EQ(r2.exitStatus, 0) << r2.stderrText;
  EXPECT_NE(r2.stderrText.find("loading save/scene100.dat"), std::string::npos) << r2.stderrText;
  EXPECT_EQ(QuitTick(r2.stderrText), 4) << r2.stderrText;
  EXPECT_NE(r2.stderrText.find("sound channel 1: \"Scenario\\sound\\bgm.ogg\" playing"), std::string::npos)
      << r2.stderrText;
  EXPECT_NE(r2.stderrText.find("sound channel 4: \"Scenario\\sound\\chime.wav\" playing"), std::string::npos);
  EXPECT_EQ(CompareWithGoldenFile(second / FrameFile(3), first / FrameFile(lastFrame)), "");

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
