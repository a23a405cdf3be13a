// A game controller in the real window under Xvfb: SDL's virtual joystick,
// driven by --virtual-pad, goes through the whole controller path of the SDL
// backend (hot-plug, SDL's mapping, the polled input record). The pad's
// stick moves the pointer off the title's buttons, the D-pad selects one,
// A clicks it and advances the messages, B opens the in-game menu, and
// pulling the pad out mid-game leaves the engine running.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/e2e/pad_game.h"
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

}  // namespace
}  // namespace tavok::e2e
