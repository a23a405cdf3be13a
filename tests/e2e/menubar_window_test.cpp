// The menu bar in the real window under a virtual X server, driven by real X
// input (xdotool): every item does what it says, grayed items do nothing,
// the check marks follow the screen mode, full screen hides the bar until the
// pointer reaches the top row, and closing the window runs the game's quit
// routine (or, in a game without one, ends the program). Pictures of the bar
// with each popup open are kept as golden images.
#include <gtest/gtest.h>

#include "tests/e2e/window_session.h"

namespace tavok::e2e {
namespace {

// Window coordinates of the bar: the captions, and the rows of an open popup.
constexpr int kCaptionY = 12;
constexpr int kScreenCaptionX = 40, kSystemCaptionX = 128, kSettingsCaptionX = 204;
int Row(int r) { return 40 + 20 * r; }
constexpr int kPopupW = 420, kPopupH = 160;

TEST(MenuBarWindow, EveryItemDoesWhatItSays) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = BuildGame("menubar");
  ASSERT_EQ(game.error, "");
  WindowSession s("menubar_window");
  ASSERT_TRUE(s.Start(game, why)) << why;
  ASSERT_TRUE(s.WaitFor("T1 @000000: wait")) << "the title never ran:\n" << s.Log();
  const unsigned long window = s.Window("TavokMenuBar");
  ASSERT_NE(window, 0u);
  // The window grows by the bar; the client area stays 800x600.
  const Geometry g = s.WindowGeometry(window);
  EXPECT_EQ(g.w, 800);
  const int bar = g.h - 600;
  EXPECT_GT(bar, 10);
  EXPECT_LT(bar, 40);
  s.SetOrigin(g.x, g.y);
  const fs::path dir = game.dir;

  // Title mode: only the load and the quit items are enabled.
  s.ClickAt(kSystemCaptionX, kCaptionY);
  EXPECT_EQ(s.MatchGolden(dir, "title_system.png", 0, 0, kPopupW, kPopupH), "");
  s.ClickAt(kSystemCaptionX, Row(0));  // "セーブ" is grayed
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(s.LogHasSinceMark("menu command")) << "a grayed item did something";
  s.ClickAt(kSystemCaptionX, Row(1));  // "ロード": the load screen, which starts the game
  ASSERT_TRUE(s.WaitFor("menu command 1004 in mode 1"));
  ASSERT_TRUE(s.WaitFor("T5 @000000: assign g5"));
  ASSERT_TRUE(s.WaitFor("T7 @000000: wait")) << "the game did not start:\n" << s.Log();

  // Game mode: the window is checked; Escape puts the bar away doing nothing.
  s.ClickAt(kScreenCaptionX, kCaptionY);
  EXPECT_EQ(s.MatchGolden(dir, "game_screen.png", 0, 0, kPopupW, kPopupH), "");
  s.Xdo("key Escape");
  ASSERT_TRUE(s.WaitFor("window event menu closed"));
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(s.LogHasSinceMark("menu command"));
  EXPECT_FALSE(s.LogHasSinceMark("minimise")) << "the bar's Escape reached the game";

  s.ClickAt(kSystemCaptionX, kCaptionY);
  EXPECT_EQ(s.MatchGolden(dir, "game_system.png", 0, 0, kPopupW, kPopupH), "");
  s.ClickAt(kSystemCaptionX, Row(0));  // "セーブ"
  ASSERT_TRUE(s.WaitFor("T4 @000000: assign g6")) << s.Log();
  // Pressed on the caption, dragged down and let go on the item.
  s.MoveTo(kSystemCaptionX, kCaptionY);
  s.Xdo("mousedown 1");
  s.MoveTo(kSystemCaptionX, Row(1) - 8);
  s.MoveTo(kSystemCaptionX, Row(0));
  s.Xdo("mouseup 1");
  ASSERT_TRUE(s.WaitFor("menu command 1003")) << s.Log();
  ASSERT_TRUE(s.WaitFor("T4 @000000: assign g6"));
  s.ClickAt(kSystemCaptionX, kCaptionY);
  s.ClickAt(kSystemCaptionX, Row(2));  // "未読部分までジャンプ"
  ASSERT_TRUE(s.WaitFor("assign g10"));
  s.ClickAt(kSystemCaptionX, kCaptionY);
  s.ClickAt(kSystemCaptionX, Row(3));  // "タイトルへ戻る"
  ASSERT_TRUE(s.WaitFor("assign g8"));

  // The keyboard: F10 opens the first popup, arrows move, Return chooses.
  s.MoveTo(500, 400);
  s.Xdo("key F10");
  s.Xdo("key Right");
  s.Xdo("key Right");
  EXPECT_EQ(s.MatchGolden(dir, "game_settings_keyboard.png", 0, 0, kPopupW, kPopupH), "");
  s.Xdo("key Return");  // "テキスト設定": the game's own settings screen
  ASSERT_TRUE(s.WaitFor("menu command 1009"));
  ASSERT_TRUE(s.WaitFor("T10 @00000a: assign g7")) << s.Log();
  s.ClickAt(kSettingsCaptionX, kCaptionY);
  s.ClickAt(kSettingsCaptionX, Row(1));  // "サウンド設定": no screen, so the dialog
  ASSERT_TRUE(s.WaitFor("settings dialog opened on page 1"));
  s.Xdo("key Escape");
  ASSERT_TRUE(s.WaitFor("settings dialog cancelled"));

  // Full screen: the bar hides and comes back at the top row.
  s.ClickAt(kScreenCaptionX, kCaptionY);
  s.ClickAt(kScreenCaptionX, Row(1));
  ASSERT_TRUE(s.WaitFor("full screen on"));
  s.SetOrigin(0, 0);
  const uint32_t picture = s.PixelAt(dir, 700, 700);
  EXPECT_EQ(s.PixelAt(dir, 10, 10), picture) << "the bar shows before the pointer reaches the top";
  s.MoveTo(500, 0);
  EXPECT_EQ(s.MatchGolden(dir, "fullscreen_bar.png", 0, 0, kPopupW, bar), "");
  s.MoveTo(500, 400);
  EXPECT_EQ(s.PixelAt(dir, 10, 10), picture) << "the bar stays after the pointer left it";
  s.MoveTo(500, 0);
  s.ClickAt(kScreenCaptionX, kCaptionY);
  EXPECT_EQ(s.MatchGolden(dir, "fullscreen_screen.png", 0, 0, kPopupW, kPopupH), "");
  s.ClickAt(kScreenCaptionX, Row(0));  // "ウィンドウ"
  ASSERT_TRUE(s.WaitFor("full screen off"));
  std::this_thread::sleep_for(300ms);
  const Geometry back = s.WindowGeometry(window);
  EXPECT_EQ(back.w, g.w);
  EXPECT_EQ(back.h, g.h) << "the window has its bar again";
  EXPECT_EQ(back.x, g.x);
  EXPECT_EQ(back.y, g.y);

  // The close button runs the game's quit routine, which ends the program.
  ASSERT_TRUE(s.SendClose(window));
  ASSERT_TRUE(s.WaitFor("T3 @")) << s.Log();
  ASSERT_TRUE(s.WaitFor("assign g9"));
  EXPECT_EQ(s.WaitForExit(15000ms), 0);
}

TEST(MenuBarWindow, ClosingAGameWithoutAQuitRoutineEndsIt) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = BuildGame("flow_scene");  // names no system-menu script
  ASSERT_EQ(game.error, "");
  WindowSession s("menubar_window");
  ASSERT_TRUE(s.Start(game, why)) << why;
  const unsigned long window = s.Window("e2e flow scene");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(s.WaitFor("T7 @"));
  ASSERT_TRUE(s.SendClose(window));
  ASSERT_TRUE(s.WaitFor("no quit routine")) << s.Log();
  EXPECT_EQ(s.WaitForExit(15000ms), 0);
}

}  // namespace
}  // namespace tavok::e2e
