// The tavok program from outside: exit statuses 0, 2 and 3, the one line on
// stderr that says why start-up failed, and the ends of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/nx/png_io.h"
#include "tavok_process.h"

namespace tavok::test {
namespace {

// A game whose system script names a game script that starts a short scene.
struct GameFixture : ::testing::Test {
  TempDir game, lockDir;
  std::vector<std::string> env;

  void SetUp() override {
    env = {"TAVOK_LOCK_DIR=" + lockDir.path, "-TAVOK_LOG"};
    const std::string system =
        "    cfg.title \"TavokTest\"\n"
        "    cfg.script 2, \"Scenario\\game.msc\"\n"
        "    mode 2\n"
        "    end\n";
    ASSERT_EQ(Assemble(system, game / "Scenario/system.msc"), "");
    ASSERT_EQ(Assemble(system, game / "system_edit.msc"), "");
    ASSERT_EQ(Assemble("    scene \"Scenario\\scene.msc\"\n    end\n", game / "Scenario/game.msc"), "");
    ASSERT_EQ(Assemble("    wait 200, 0\n    end\n", game / "Scenario/scene.msc"), "");
  }
  ProcessResult Run(std::vector<std::string> args, std::vector<std::string> extraEnv = {}) {
    std::vector<std::string> e = env;
    e.insert(e.end(), extraEnv.begin(), extraEnv.end());
    return RunProgram(TavokPath(), args, e);
  }
};

TEST_F(GameFixture, HelpAndVersionEndWithStatusZero) {
  ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: tavok"), std::string::npos);
  EXPECT_NE(help.out.find("--dump-frames"), std::string::npos);
  ProcessResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tavok ", 0), 0u) << version.out;
}

TEST_F(GameFixture, StartUpFailuresGiveStatusTwoAndOneLine) {
  TempDir empty;
  TempDir badInput;
  WriteText(badInput / "in.txt", "1 move 10\n");
  TempDir cutScript, folderScript;
  WriteText(cutScript / "Scenario/system.msc", "\x01\x02\x03\x04\x05");
  std::filesystem::create_directories(std::filesystem::path(folderScript / "Scenario/system.msc"));
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* says;
  };
  const Case cases[] = {
      {{"--headless", "--game", empty.path}, {}, "system.msc"},
      {{"--headless", "--game", empty.path, "/P"}, {}, "system_edit.msc"},
      {{"--game", game.path}, {"-DISPLAY", "-WAYLAND_DISPLAY"}, "display"},
      // A display that is named but cannot be opened.
      {{"--game", game.path}, {"DISPLAY=:9987", "-WAYLAND_DISPLAY"}, "cannot open the display"},
      {{"--no-such-option"}, {}, "unknown option"},
      {{"--headless", "--game", game.path, "--input", badInput / "in.txt"}, {}, "line 1"},
      {{"--headless", "--game", game.path + "/missing"}, {}, "game folder"},
      {{"--headless", "--log", "loud"}, {}, "log level"},
      // The reason the system script was refused is in the one line.
      {{"--headless", "--game", cutScript.path}, {}, "\"Scenario\\system.msc\": header cut off (5 bytes)"},
      {{"--headless", "--game", folderScript.path}, {}, "\"Scenario\\system.msc\": Is a directory"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Run(c.args, c.env);
    EXPECT_EQ(r.status, 2) << c.says << ": " << r.err;
    EXPECT_EQ(r.ErrLines(), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// What the environment and the options name is taken as the user meant it.
TEST_F(GameFixture, EnvironmentAndOptionsAreTakenAsMeant) {
  // An unknown log level is said once, and the run goes on.
  ProcessResult level = Run({"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "2"},
                            {"TAVOK_LOG=verbose"});
  EXPECT_EQ(level.status, 0) << level.err;
  EXPECT_EQ(level.ErrLines(), 1) << level.err;
  EXPECT_NE(level.err.find("TAVOK_LOG=\"verbose\" is no log level"), std::string::npos) << level.err;

  // A relative lock folder is found from where the program started, not
  // inside the game folder it changes to.
  TempDir start;
  std::filesystem::create_directories(std::filesystem::path(start / "locks"));
  ProcessResult lock = RunProgram(TavokPath(), {"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "2"},
                                  {"TAVOK_LOCK_DIR=locks", "-TAVOK_LOG"}, start.path);
  EXPECT_EQ(lock.status, 0) << lock.err;
  EXPECT_TRUE(std::filesystem::exists(start / "locks/Tavok v1.2.lock"));

  // The frame-dump folder is made with the first frame: a run that fails to
  // start leaves none.
  TempDir empty, out;
  ProcessResult failed = Run({"--headless", "--virtual-clock", "--game", empty.path, "--dump-frames", out / "frames"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_FALSE(std::filesystem::exists(out / "frames"));
  ProcessResult dumped = Run(
      {"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "4", "--dump-frames", out / "frames"});
  EXPECT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_FALSE(std::filesystem::is_empty(std::filesystem::path(out / "frames")));
}

// --frame-stats says when the first frame was presented, as it happens, and
// ends any run with one summary line on stderr: the ticks run (here exactly
// --max-frames) and the tick-time quantiles.
TEST_F(GameFixture, FrameStatsSumUpTheRunOnStderr) {
  ProcessResult r = Run({"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "30", "--frame-stats"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Tick 1 changes mode and presents nothing; tick 2 shows the first frame.
  const size_t first = r.err.find("frame stats: first frame at tick 2, ");
  const size_t summary = r.err.find("frame stats: 30 ticks, ");
  EXPECT_NE(first, std::string::npos) << r.err;
  EXPECT_NE(summary, std::string::npos) << r.err;
  EXPECT_LT(first, summary) << r.err;
  EXPECT_NE(r.err.find(" ms after start\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("; tick time p50 "), std::string::npos) << r.err;
  EXPECT_EQ(r.ErrLines(), 2) << r.err;
  ProcessResult plain = Run({"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "3"});
  EXPECT_EQ(plain.err.find("frame stats"), std::string::npos) << plain.err;
}

TEST_F(GameFixture, UnattendedRunEndsAfterItsSceneWithoutADisplay) {
  ProcessResult r = Run({"--game", game.path, "--virtual-clock", "--log", "info", "x/Sy"},
                        {"-DISPLAY", "-WAYLAND_DISPLAY"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("scene ended in an unattended run"), std::string::npos) << r.err;
}

TEST_F(GameFixture, UnattendedRunNeedsNoWorkingDisplayEither) {
  ProcessResult r = Run({"--game", game.path, "--virtual-clock", "/S"}, {"DISPLAY=:9987", "-WAYLAND_DISPLAY"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(GameFixture, MaxFramesEndsTheRunWithStatusZero) {
  // Without "/S" the scene's end does not end the run; the frame limit does.
  ProcessResult r = Run({"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "40", "--log", "info"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("main loop ended after 40 ticks"), std::string::npos) << r.err;
}

TEST_F(GameFixture, SecondInstanceGetsStatusThreeAndTheFirstRunsOn) {
  // The first instance: a real-clock run of 45 ticks (about 1.5 s at 30 fps).
  TempDir io;
  BackgroundProcess first = StartProgram(
      TavokPath(), {"--headless", "--game", game.path, "--max-frames", "45", "--log", "info"}, env, io / "err");
  // It logs its platform once it holds the lock. (Probing the lock from here
  // would take it for a moment and could turn the first instance away.)
  ASSERT_TRUE(first.WaitForErr("platform: headless", 2000)) << "the first instance did not start: " << first.Err();

  ProcessResult second = Run({"--headless", "--game", game.path});
  EXPECT_EQ(second.status, 3);
  EXPECT_EQ(second.ErrLines(), 1) << second.err;
  EXPECT_NE(second.err.find("another instance"), std::string::npos);

  EXPECT_EQ(first.Wait(), 0);
  EXPECT_NE(first.Err().find("main loop ended after 45 ticks"), std::string::npos) << first.Err();
}

TEST_F(GameFixture, CloseButtonRunsTheQuitRoutineOfTheSystemMenu) {
  // The system-menu script registers routine 2, which quits.
  ASSERT_EQ(Assemble("    cfg.title \"TavokTest\"\n    cfg.script 2, \"Scenario\\game.msc\"\n"
                     "    cfg.script 3, \"Scenario\\menu.msc\"\n    mode 2\n    end\n",
                     game / "Scenario/system.msc"),
            "");
  ASSERT_EQ(Assemble(".label bye 1\n    cfg.sysmenu_entry 2, bye\n    end\nbye:\n    quit\n",
                     game / "Scenario/menu.msc"),
            "");
  ASSERT_EQ(Assemble("    wait 10000, 0\n    end\n", game / "Scenario/scene.msc"), "");
  WriteText(game / "in.txt", "# the close button in tick 3\n3 close\n");
  // The debug log also comes from the environment.
  ProcessResult r = Run({"--headless", "--virtual-clock", "--game", game.path, "--input", game / "in.txt",
                         "--max-frames", "100"},
                        {"TAVOK_LOG=info"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("close button"), std::string::npos) << r.err;
  // Tick 3 opens the routine, tick 4 runs it to its quit, whose tick ends the run.
  EXPECT_NE(r.err.find("main loop ended after 4 ticks"), std::string::npos) << r.err;
}

TEST_F(GameFixture, FrameDumpsAreWholeRgbPicturesNamedByTick) {
  TempDir out, red;
  ASSERT_EQ(BuildHalfRedGame(red.path, "dump", 1000), "");
  ProcessResult all = Run({"--headless", "--virtual-clock", "--game", red.path, "--max-frames", "4", "--dump-frames",
                           out / "all"});
  ASSERT_EQ(all.status, 0) << all.err;
  // Tick 1 ends early (the system script's mode change ends that frame before
  // its present), so it has no frame; ticks 2..4 present and are written.
  EXPECT_FALSE(std::filesystem::exists(out / "all/000001.png"));
  for (const char* name : {"000002.png", "000003.png", "000004.png"}) {
    png::Image image;
    std::string error;
    ASSERT_TRUE(png::ReadFile(out / "all/" + name, image, &error)) << name << ": " << error;
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 600);
    ASSERT_EQ(image.format, png::Format::Rgb);
    // The layer's picture on the left, the screen's white on the right.
    const uint8_t* left = &image.pixels[(300 * 800 + 10) * 3];
    const uint8_t* right = &image.pixels[(300 * 800 + 790) * 3];
    EXPECT_EQ(std::vector<uint8_t>(left, left + 3), (std::vector<uint8_t>{0xFF, 0, 0})) << name;
    EXPECT_EQ(std::vector<uint8_t>(right, right + 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF})) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(out / "all/000005.png"));

  ProcessResult some = Run({"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "6", "--dump-frames",
                            out / "some", "--dump-at", "1,2,5,99"});
  ASSERT_EQ(some.status, 0) << some.err;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(out / "some")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  // Listed ticks are written whether or not they presented; others are not.
  EXPECT_EQ(names, (std::vector<std::string>{"000001.png", "000002.png", "000005.png"}));

  // The unattended run leaves its screenshot in the game folder.
  std::filesystem::remove(game / "screenshot.bmp");
  ProcessResult s = Run({"--headless", "--virtual-clock", "--game", game.path, "/S"});
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(std::filesystem::file_size(game / "screenshot.bmp"), 1440054u);
}


TEST_F(GameFixture, TerminationSignalEndsAHeadlessRunNormally) {
  TempDir io;
  // The real clock: the run would take 1000 s.
  BackgroundProcess run = StartProgram(
      TavokPath(), {"--headless", "--game", game.path, "--max-frames", "30000", "--log", "info"}, env, io / "err");
  ASSERT_TRUE(run.WaitForErr("start-up done", 2000)) << run.Err();
  kill(run.pid, SIGTERM);
  EXPECT_EQ(run.Wait(), 0) << "a signal must end the run, not kill it";
  EXPECT_NE(run.Err().find("main loop ended"), std::string::npos) << run.Err();
}

// The fuzz input that looped over loads without a wait (one option byte, then
// the script) as the game script, with the demo's files it names: each
// signal ends the main loop within a second and the run with the usual
// status, wherever the engine is when it arrives.
TEST_F(GameFixture, TerminationSignalEndsARunLoopingOverLoads) {
  const std::filesystem::path demo = std::filesystem::path(TAVOK_BINARY_DIR) / "demo/game/Scenario";
  std::ifstream seed(std::string(TAVOK_SOURCE_DIR) + "/fuzz/corpus/vm/finding_load_loop_00.input", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1u);
  WriteText(game / "Scenario/game.msc", bytes.substr(1));
  for (const char* file : {"bg/sky.mgr", "sound/chime.wav"}) {
    const std::filesystem::path to = std::filesystem::path(game / "Scenario") / file;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(demo / file, to);
  }
  for (int signal : {SIGTERM, SIGINT}) {
    for (int delayMs : {0, 300}) {
      TempDir io;
      BackgroundProcess run =
          StartProgram(TavokPath(), {"--headless", "--game", game.path, "--log", "info"}, env, io / "err");
      // The handlers are in place before the platform line; the loop starts
      // soon after it.
      ASSERT_TRUE(run.WaitForErr("platform: ", 3000)) << run.Err();
      usleep(useconds_t(delayMs) * 1000);
      kill(run.pid, signal);
      // The engine gives way within a second; leaving the process after that
      // takes longer in the sanitizer build (its leak check runs at exit).
      EXPECT_TRUE(run.WaitForErr("main loop ended", 1000))
          << "signal " << signal << " after " << delayMs << " ms:\n" << run.Err();
      EXPECT_EQ(run.WaitAtMost(10000), 0) << "signal " << signal << " after " << delayMs << " ms:\n" << run.Err();
    }
  }
}

// The picture is what an unattended run is for: when it cannot be written the
// run fails, with one line naming the file and the reason.
TEST_F(GameFixture, UnattendedRunThatCannotWriteItsScreenshotFails) {
  std::filesystem::create_directories(std::filesystem::path(game / "screenshot.bmp"));
  ProcessResult s = Run({"--headless", "--virtual-clock", "--game", game.path, "/S"});
  EXPECT_EQ(s.status, 2);
  EXPECT_EQ(s.ErrLines(), 1) << s.err;
  EXPECT_NE(s.err.find("tavok: cannot write screenshot.bmp: Is a directory"), std::string::npos) << s.err;
  EXPECT_TRUE(std::filesystem::is_directory(game / "screenshot.bmp"));
}

TEST_F(GameFixture, SwitchFReportsMissingFilesThroughTheMessageBox) {
  ASSERT_EQ(Assemble("    lay.load 1, \"Scenario\\nothere.mgr\"\n    wait 100, 0\n    end\n",
                     game / "Scenario/scene.msc"),
            "");
  ProcessResult quiet = Run({"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "8"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.ErrLines(), 0) << quiet.err;
  // Headless, the message box is a line on stderr: the file name as caption.
  ProcessResult loud = Run({"--headless", "--virtual-clock", "--game", game.path, "--max-frames", "8", "/F"});
  EXPECT_EQ(loud.status, 0);
  EXPECT_EQ(loud.ErrLines(), 1) << loud.err;
  EXPECT_NE(loud.err.find("Scenario\\nothere.mgr: "), std::string::npos) << loud.err;
}

}  // namespace
}  // namespace tavok::test
