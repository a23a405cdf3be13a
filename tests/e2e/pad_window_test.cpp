// A game controller in the real window under Xvfb: SDL's virtual joystick,
// driven by --virtual-pad, goes through the whole controller path of the SDL
// backend (hot-plug, SDL's mapping, the polled input record). On the pad
// fixture the stick moves the pointer off the title's buttons, the D-pad
// selects one, A clicks it and advances the messages, B opens the in-game
// menu, and pulling the pad out mid-game leaves the engine running. On the
// demo every other button plays its part, and F6 on the keyboard turns
// self-voicing on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>

#include "tests/e2e/pad_game.h"
#include "tests/e2e/speech_service.h"
#include "tests/e2e/window_session.h"

namespace tavok::e2e {
namespace {

// The scene thread's message commands in the log, in order.
std::vector<std::string> MessagesShown(const std::string& log) {
  std::vector<std::string> shown;
  static const std::regex line(R"(T7 @[0-9a-f]+: msg\.show ([0-9]+))");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    shown.push_back((*it)[1]);
  return shown;
}

TEST(PadWindow, StickDpadAAndBPlayTheGameAndUnpluggingKeepsItRunning) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = BuildPadGame();
  ASSERT_EQ(game.error, "");
  // The game runs at 30 ticks a second; each step waits for the engine's
  // answer in the log before the test looks further.
  const fs::path pad = game.dir / "pad.txt";
  std::ofstream(pad) << "30 plug\n"
                        "45 stick -32767 0\n"   // a second far left: to the picture's left edge
                        "75 stick 0 0\n"
                        "90 press DpadDown\n"
                        "93 release DpadDown\n"
                        "120 press A\n"          // clicks the selected button
                        "123 release A\n"
                        "200 press A\n"          // past the first message
                        "203 release A\n"
                        "260 press B\n"          // the in-game menu
                        "263 release B\n"
                        "300 unplug\n";
  WindowSession s("pad_window");
  ASSERT_TRUE(s.Start(game, why, {"--virtual-pad", pad.string()})) << why;
  const unsigned long window = s.Window("e2e pad");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(s.WaitFor("game controller connected: Tavok virtual pad")) << s.Log();
  ASSERT_TRUE(s.WaitFor("lay.cell 10, 2")) << "the D-pad selects the start button\n" << s.Log();
  // The stick took the pointer to the picture's left edge, on the row it had.
  const Geometry g = s.WindowGeometry(window);
  int px = -1, py = -1;
  std::sscanf(s.XdoOutput("getmouselocation").c_str(), "x:%d y:%d", &px, &py);
  EXPECT_EQ(px, g.x) << "the pointer after a second of full left stick";
  ASSERT_TRUE(s.WaitFor("mode 2")) << "A clicks the selected button\n" << s.Log();
  ASSERT_TRUE(s.WaitFor("msg.show 2")) << "A advances the first message\n" << s.Log();
  ASSERT_TRUE(s.WaitFor("assign g20 += 1")) << "B opens the in-game menu\n" << s.Log();
  ASSERT_TRUE(s.WaitFor("game controller disconnected: Tavok virtual pad")) << s.Log();
  // Still running after the pad went, until the window is asked to close.
  EXPECT_EQ(s.WaitForExit(std::chrono::milliseconds(500)), -1) << "the engine ended without being asked\n" << s.Log();
  EXPECT_EQ(MessagesShown(s.Log()), (std::vector<std::string>{"1", "2"}))
      << "one press of A is one message; B showed none";
  ASSERT_TRUE(s.SendClose(window));
  EXPECT_EQ(s.WaitForExit(std::chrono::seconds(20)), 0) << s.Log();
}

// The pointer's place on the X screen.
bool Pointer(const WindowSession& s, int& x, int& y) {
  return std::sscanf(s.XdoOutput("getmouselocation").c_str(), "x:%d y:%d", &x, &y) == 2;
}

// Sets an environment variable for the engines the test starts, and takes
// it away again.
struct ScopedEnv {
  std::string name;
  ScopedEnv(std::string n, const std::string& value) : name(std::move(n)) { setenv(name.c_str(), value.c_str(), 1); }
  ~ScopedEnv() { unsetenv(name.c_str()); }
};

// The demo played on the pad alone, in one session: the D-pad selects the
// title's start button and A clicks it; F6 (real X input) turns
// self-voicing on and the message is read out; the D-pad, with nothing to
// select in the scene, steers the pointer; Start opens the in-game menu and
// B closes it; the left shoulder opens the backlog and the right one pages
// past its newest message back to the story; X starts skipping over the
// messages an earlier run read and X again stops it before the first unread
// one; Y starts auto mode, which moves the story on with no button pressed.
// The debug log (not the trace: while skipping, the demo's pinwheel turns
// many times a frame) marks each step.
TEST(PadWindow, TheDemoPlaysOnThePadAndF6ReadsItAloud) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  const fs::path demo = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";
  if (!fs::is_directory(demo)) GTEST_SKIP() << "the demo is not built";
  Game game = CopyGame(demo, "pad_demo");
  ASSERT_EQ(game.error, "");
  // An earlier run reads messages 1 to 3 and quits through the demo's
  // question, which keeps the read flags in system.dat (and that the
  // opening movie was seen: it does not play again).
  std::ofstream(game.dir / "read.input") << "3 move 400 300\n5 down left\n6 up left\n43 move 400 380\n44 down left\n"
                                            "45 up left\n175 down left\n176 up left\n220 down left\n221 up left\n"
                                            "375 down left\n376 up left\n420 close\n430 move 400 270\n"
                                            "440 down left\n441 up left\n";
  const RunResult read = RunGame(game, {600, "info", {"--headless", "--input", (game.dir / "read.input").string()}});
  ASSERT_EQ(read.exitStatus, 0) << read.stderrText;
  ASSERT_TRUE(fs::exists(game.dir / "save" / "system.dat")) << read.stderrText;

  // The player's settings file and, where there is one, a speech service
  // of the test's own.
  const ScopedEnv config("XDG_CONFIG_HOME", (game.dir / "config").string());
  SpeechService speech;
  std::unique_ptr<ScopedEnv> address;
  const bool speaks = ServiceInstalled();
  if (speaks) {
    ASSERT_TRUE(speech.Start(why)) << why;
    address = std::make_unique<ScopedEnv>("SPEECHD_ADDRESS", "unix_socket:" + speech.Socket().string());
  }

  // 30 ticks a second; each step waits for the engine's answer in the log
  // before the test looks further.
  const fs::path pad = game.dir / "pad.txt";
  std::ofstream(pad) << "30 plug\n"
                        "100 press DpadDown\n103 release DpadDown\n"            // the title's start button
                        "130 press A\n133 release A\n"
                        "230 press DpadRight\n260 release DpadRight\n"          // a second of steering
                        "320 press Start\n323 release Start\n"                  // the in-game menu
                        "380 press B\n383 release B\n"                          // and back
                        "440 press LeftShoulder\n443 release LeftShoulder\n"    // the backlog
                        "500 press RightShoulder\n503 release RightShoulder\n"  // past its newest: the story
                        "560 press X\n561 release X\n"                          // skipping on
                        "562 press X\n563 release X\n"                          // and off
                        "700 press Y\n703 release Y\n"                          // auto mode
                        "900 unplug\n";
  WindowSession s("pad_window");
  ASSERT_TRUE(s.Start(game, why, {"--virtual-pad", pad.string(), "--max-frames", "1000", "--log", "debug"})) << why;
  ASSERT_NE(s.Window("Tavok demo"), 0u);
  ASSERT_TRUE(s.WaitFor("game controller connected: Tavok virtual pad")) << s.Log();
  int x0 = 0, y0 = 0;
  ASSERT_TRUE(Pointer(s, x0, y0));
  ASSERT_TRUE(s.WaitFor("message 1 of scene 1 starts, read before"))
      << "the D-pad and A start the game from the title\n" << s.Log();

  s.Xdo("keydown F6 sleep 0.2 keyup F6");
  ASSERT_TRUE(s.WaitFor("self-voicing on")) << s.Log();

  ASSERT_TRUE(s.WaitFor("system-menu routine 0 opens")) << "Start opens the in-game menu\n" << s.Log();
  // The D-pad held right for a second before it: the pointer went right at
  // the D-pad's speed (216 picture pixels a second, by the play time).
  int x1 = 0, y1 = 0;
  ASSERT_TRUE(Pointer(s, x1, y1));
  EXPECT_GE(x1 - x0, 150) << "the D-pad steers the pointer right: from " << x0 << " to " << x1;
  EXPECT_EQ(y1, y0);
  ASSERT_TRUE(s.WaitFor("system menu closes")) << "B closes the menu\n" << s.Log();
  ASSERT_TRUE(s.WaitFor("backlog.msc loaded into T6")) << "the left shoulder opens the backlog\n" << s.Log();
  // Skipping starts only in the story: the right shoulder left the backlog.
  ASSERT_TRUE(s.WaitFor("skip mode starts")) << "X starts skipping from the backlog's story\n" << s.Log();
  ASSERT_TRUE(s.WaitFor("auto mode starts")) << "Y starts auto mode\n" << s.Log();
  // X stopped skipping at once: the story waited for Y at a read message
  // instead of skipping on to message 5, the first unread one.
  const std::string log = s.Log();
  const size_t skip = log.find("skip mode starts"), autoMode = log.find("auto mode starts");
  EXPECT_EQ(log.find("message 5 of scene 1 starts"), std::string::npos) << "skipping went on after the second X";
  EXPECT_NE(log.find("message 2 of scene 1 starts", skip), std::string::npos) << "X skipped nothing";
  EXPECT_EQ(log.find("skipping ends"), std::string::npos);
  ASSERT_TRUE(s.WaitFor("message 5 of scene 1 starts")) << "auto mode moves the story on\n" << s.Log();
  EXPECT_LT(autoMode, s.Log().find("message 5 of scene 1 starts"));

  ASSERT_TRUE(s.WaitFor("game controller disconnected: Tavok virtual pad")) << s.Log();
  EXPECT_EQ(s.WaitForExit(std::chrono::seconds(60)), 0) << s.Log();
  EXPECT_EQ(ReadFile(game.dir / "config" / "tavok" / "tavok.conf"), "self-voicing = on\n");
  if (speaks) {
    // F6 came while the first part of message 1 showed: it is read out.
    const std::vector<std::string> heard = Texts(HeardFrom(speech.Log()));
    ASSERT_GE(heard.size(), 2u) << speech.Log();
    EXPECT_EQ(heard[0], "ミナ");
    EXPECT_EQ(heard[1], "ねえ、見て！　夕焼けの空に、雲がゆっくり流れていくよ。");
  }
}

}  // namespace
}  // namespace tavok::e2e
