// The reading modes played by the real engine with scripted input: a scene
// whose first three messages are read once and then come round again, so the
// second time they are read text and message 4 is the first unread one.
// Ctrl held skips to it; Shift jumps to it; clicking through reaches it too,
// and all three leave the same picture. A voiced message in auto mode goes on
// only once its voice has ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/e2e_harness.h"
#include "tests/sound/sound_test_util.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

// A 16-bit mono PCM wave of `seconds` of a soft square tone.
void WriteTone(const fs::path& file, uint32_t rate, double seconds, double hz) {
  std::vector<uint8_t> samples;
  const uint32_t frames = uint32_t(rate * seconds);
  for (uint32_t i = 0; i < frames; ++i) {
    const uint16_t v = uint16_t(int16_t((i * uint32_t(hz) * 2 / rate) % 2 ? 3000 : -3000));
    samples.push_back(uint8_t(v));
    samples.push_back(uint8_t(v >> 8));
  }
  const std::vector<uint8_t> wave = soundtest::MakeWave(soundtest::PcmFormat(1, rate, 16), samples);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));
}

// Builds a fixture game; every PNG of its Scenario folder becomes a one-cell
// pack of the same name, and the sounds the scenes play are written.
Game BuildReadingGame(const std::string& fixture = "reading") {
  Game game = BuildGame(fixture);
  if (!game.error.empty()) return game;
  const fs::path scenario = game.dir / "Scenario";
  for (const auto& e : fs::directory_iterator(scenario)) {
    if (e.path().extension() != ".png") continue;
    fs::path pack = e.path();
    pack.replace_extension(".mgr");
    const std::string command = "'" + ToolPath().string() + "' img -o '" + pack.string() + "' '" + e.path().string() + "'";
    if (std::system(command.c_str()) != 0) game.error = "tavok-tool img failed on " + e.path().string();
  }
  WriteTone(scenario / "first.wav", 22050, 1.0, 220);
  WriteTone(scenario / "second.wav", 22050, 1.0, 330);
  WriteTone(scenario / "loop.wav", 22050, 0.5, 440);
  return game;
}

fs::path WriteInput(const Game& game, const std::string& name, const std::string& lines) {
  const fs::path input = game.dir / name;
  std::ofstream(input) << lines;
  return input;
}

// Clicks through the first round (messages 1-3) at frames 20, 40 and 60.
constexpr char kFirstRound[] =
    "5 move 400 300\n20 down left\n21 up left\n40 down left\n41 up left\n60 down left\n61 up left\n";
constexpr int kFrames = 150;

RunResult Play(const Game& game, const std::string& name, const std::string& input) {
  RunOptions o;
  o.maxFrames = kFrames;
  o.log = "trace";
  o.extraArgs = {"--input", WriteInput(game, name + ".input", input).string(), "--dump-frames",
                 (game.dir / name).string(), "--dump-at", std::to_string(kFrames)};
  return RunGame(game, o);
}

fs::path LastFrame(const Game& game, const std::string& name) {
  char file[16];
  std::snprintf(file, sizeof file, "%06d.png", kFrames);
  return game.dir / name / file;
}

TEST(E2eReading, CtrlSkipsReadTextShiftJumpsAndBothStopAtTheFirstUnread) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = BuildReadingGame();
  ASSERT_EQ(game.error, "");

  // Clicking through the second round as well: the reference picture.
  const RunResult clicked =
      Play(game, "clicked", std::string(kFirstRound) + "80 down left\n81 up left\n90 down left\n91 up left\n"
                                                       "100 down left\n101 up left\n");
  ASSERT_EQ(clicked.exitStatus, 0) << clicked.stderrText;
  EXPECT_EQ(ShownMessages(clicked.stderrText), (std::vector<int>{1, 2, 3, 1, 2, 3, 4}));

  // Ctrl held from frame 75 to the end: no click in the second round.
  const RunResult ctrl = Play(game, "ctrl", std::string(kFirstRound) + "75 key Control down\n");
  ASSERT_EQ(ctrl.exitStatus, 0) << ctrl.stderrText;
  EXPECT_EQ(ShownMessages(ctrl.stderrText), (std::vector<int>{1, 2, 3, 1, 2, 3, 4})) << "stops at 4 though Ctrl stays down";
  EXPECT_NE(ctrl.stderrText.find("message 4 of scene 1 is unread: skipping ends"), std::string::npos);

  // Shift once at frame 75: the jump passes the read messages unseen.
  const RunResult shift = Play(game, "shift", std::string(kFirstRound) + "75 key Shift down\n76 key Shift up\n");
  ASSERT_EQ(shift.exitStatus, 0) << shift.stderrText;
  EXPECT_EQ(ShownMessages(shift.stderrText), (std::vector<int>{1, 2, 3, 1, 2, 3, 4}));
  EXPECT_NE(shift.stderrText.find("jump to unread: stopped at message 4; music \"Scenario\\second.wav\""),
            std::string::npos)
      << "the music of the point reached plays";

  // Message 4 typed out over the pictures as the scene left them.
  for (const char* run : {"clicked", "ctrl", "shift"}) ASSERT_TRUE(fs::exists(LastFrame(game, run))) << run;
  EXPECT_EQ(CompareWithGoldenFile(LastFrame(game, "ctrl"), LastFrame(game, "clicked")), "");
  EXPECT_EQ(CompareWithGoldenFile(LastFrame(game, "shift"), LastFrame(game, "clicked")), "");
}

TEST(E2eReading, AutoModeAdvancesAVoicedMessageOnlyAfterItsVoice) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = BuildGame("reading_auto");
  ASSERT_EQ(game.error, "");
  WriteTone(game.dir / "Scenario" / "voice.wav", 11025, 2.0, 300);
  RunOptions o;
  o.maxFrames = 120;
  o.log = "trace";
  o.extraArgs = {"--input", WriteInput(game, "auto.input", "3 key A down\n4 key A up\n").string()};
  const RunResult r = RunGame(game, o);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(ShownMessages(r.stderrText), (std::vector<int>{1, 2})) << "2: after the voice; 3: too early; 4: too late";
}

// Holding the primary button for more than a second cuts a running
// crossfade short: the picture is whole long before the crossfade would end.
TEST(E2eReading, HoldingTheButtonCancelsARunningTransition) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = BuildReadingGame("reading_hold");
  ASSERT_EQ(game.error, "");
  auto run = [&](const std::string& name, const std::string& input) {
    RunOptions o;
    o.maxFrames = 400;
    o.log = "error";
    o.extraArgs = {"--input", WriteInput(game, name + ".input", input).string(), "--dump-frames",
                   (game.dir / name).string(), "--dump-at", "80,400"};
    return RunGame(game, o);
  };
  // Held from frame 10: more than 30 frames held by frame 42.
  ASSERT_EQ(run("held", "5 move 400 300\n10 down left\n90 up left\n").exitStatus, 0);
  ASSERT_EQ(run("still", "").exitStatus, 0);
  const fs::path held = game.dir / "held" / "000080.png", still = game.dir / "still" / "000080.png";
  const fs::path done = game.dir / "still" / "000400.png";  // the crossfade has ended by itself
  EXPECT_EQ(CompareWithGoldenFile(held, done), "") << "the held run shows the whole picture at frame 80";
  EXPECT_NE(CompareWithGoldenFile(still, done), "") << "without the hold the crossfade still runs at frame 80";
}

bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

// The same game in a real window on a virtual X server, played with real X
// input: xdotool clicks through the first round and then holds Ctrl down.
TEST(E2eReading, CtrlHeldInAWindowSkipsToTheFirstUnread) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "xvfb-run (xvfb) or xdotool is not installed";
  Game game = BuildReadingGame();
  ASSERT_EQ(game.error, "");
  const fs::path log = game.dir / "window.log", out = game.dir / "window.out";
  // The engine logs to a file; the script waits for its window, gives it the
  // keyboard focus (there is no window manager), clicks three times, holds
  // Ctrl for two seconds and then lets the run end.
  const std::string script =
      "\"" + EnginePath().string() + "\" --game \"" + game.dir.string() + "\" --log trace --max-frames 240 2> \"" +
      log.string() + "\" & pid=$!\n"
      "w=; i=0; while [ -z \"$w\" ] && [ $i -lt 100 ]; do w=$(xdotool search --name \"e2e reading\" | head -n 1); "
      "sleep 0.05; i=$((i+1)); done\n"
      "xdotool windowfocus --sync $w; xdotool mousemove --window $w 400 300; sleep 0.8\n"
      "for n in 1 2 3; do xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.8; done\n"
      "xdotool keydown Control_L; sleep 2; xdotool keyup Control_L\n"
      "wait $pid; echo \"engine=$?\"\n";
  const std::string command = "TAVOK_LOCK_DIR='" + game.dir.string() +
                              "' xvfb-run -a -s '-screen 0 1024x768x24' sh -c '" + script + "' > '" +
                              out.string() + "' 2>&1";
  std::system(command.c_str());
  std::ifstream outFile(out), logFile(log);
  const std::string outText((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
  RunResult r;
  r.stderrText.assign((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  ASSERT_NE(outText.find("engine=0"), std::string::npos) << outText << r.stderrText.substr(0, 2000);
  EXPECT_EQ(ShownMessages(r.stderrText), (std::vector<int>{1, 2, 3, 1, 2, 3, 4}))
      << "three clicks read the first round; Ctrl skips the read ones and stops at 4";
  EXPECT_NE(r.stderrText.find("message 4 of scene 1 is unread: skipping ends"), std::string::npos);
}

}  // namespace
}  // namespace tavok::e2e
