// The demo's in-game menu in a real window under Xvfb, driven by real X input
// from xdotool: a right click opens the menu, its バックログ button the
// backlog screen (a golden picture: the backdrop hides the moving scene), a
// right click goes back; the menu's セーブ saves to slot 1 and its ロード loads
// it; 設定 opens the settings screen and a right click comes back; タイトル
// asks and はい goes to the title; in a new story the close button asks and
// いいえ stays; the menu's 終了 asks, and はい ends the game.
#include <gtest/gtest.h>

#include "tests/e2e/window_session.h"

namespace tavok::e2e {
namespace {

// Window points are points of the 800x600 picture (the origin is set below
// the menu bar).
class DemoWindow : public WindowSession {
 public:
  DemoWindow() : WindowSession("demo_menu_window") {}

  // The engine polls its buttons once a frame: a press is held long enough
  // for a poll to see it.
  void Press(int x, int y, int button) {
    MoveTo(x, y);
    const std::string b = std::to_string(button);
    Xdo("sleep 0.1 mousedown " + b + " sleep 0.2 mouseup " + b);
  }
  void Click(int x, int y) { Press(x, y, 1); }
  void RightClick(int x, int y) { Press(x, y, 3); }
  // Clicks until the log shows `text` (a busy machine may draw a button a
  // frame after the test expects it, and miss a click).
  bool ClickUntil(int x, int y, const std::string& text) {
    for (int attempt = 0; attempt < 6; ++attempt) {
      Click(x, y);
      if (WaitFor(text, 3000ms)) return true;
    }
    return false;
  }
  bool RightClickUntil(const std::string& text) {
    for (int attempt = 0; attempt < 6; ++attempt) {
      RightClick(400, 300);
      if (WaitFor(text, 3000ms)) return true;
    }
    return false;
  }
  // Waits until the pixel at (x, y) passes `ok`.
  template <class Ok>
  bool PixelBecomes(const fs::path& dir, int x, int y, Ok ok) {
    for (int i = 0; i < 50; ++i)
      if (ok(PixelAt(dir, x, y))) return true;
    return false;
  }
};

int Red(uint32_t p) { return int(p >> 16 & 0xFF); }
int Blue(uint32_t p) { return int(p & 0xFF); }

TEST(DemoMenuWindow, RightClickMenuBacklogSaveLoadSettingsTitleAndQuit) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = CopyGame(fs::path(TAVOK_BINARY_DIR) / "demo" / "game", "demo_menu_window");
  ASSERT_EQ(game.error, "");
  DemoWindow s;
  ASSERT_TRUE(s.Start(game, why)) << why;
  const unsigned long window = s.Window("Tavok demo");
  ASSERT_NE(window, 0u);
  const Geometry g = s.WindowGeometry(window);
  s.SetOrigin(g.x, g.y + g.h - 600);  // the menu bar sits above the picture
  ASSERT_TRUE(s.WaitFor("fx.movie")) << s.Log();
  ASSERT_TRUE(s.ClickUntil(400, 300, "wait 3600000")) << "the title did not come\n" << s.Log();
  ASSERT_TRUE(s.ClickUntil(400, 380, "msg.show 1,")) << "はじめから did not start the game\n" << s.Log();

  // The menu: its panel over the scene, バックログ lit under the pointer.
  ASSERT_TRUE(s.RightClickUntil("lay.text 279, 78, 9, 22, 1")) << s.Log();
  s.MoveTo(530, 200);
  EXPECT_TRUE(s.PixelBecomes(game.dir, 440, 190, [](uint32_t p) { return Red(p) > 150; }))
      << "the backlog button does not light under the pointer";

  // バックログ: the backlog screen with Mina's line and its voice button.
  ASSERT_TRUE(s.ClickUntil(530, 200, "backlog.msc loaded into T6")) << s.Log();
  ASSERT_TRUE(s.WaitFor("T6 stopped")) << s.Log();
  EXPECT_EQ(s.MatchGolden(game.dir, "backlog.png", 0, 0, 800, 600), "");
  // こえ replays the voice of the message in row 1.
  ASSERT_TRUE(s.ClickUntil(680, 80, "replaying entry 0, \"Scenario\\voice\\mina01.wav\"")) << s.Log();
  // A right click: back in the story, the sky shows again behind the window.
  s.RightClick(400, 300);
  EXPECT_TRUE(s.PixelBecomes(game.dir, 400, 20, [](uint32_t p) { return Blue(p) > 60 && Red(p) > 30; }))
      << "the right click did not return to the story";

  // セーブ, slot 1; back; ロード, slot 1.
  ASSERT_TRUE(s.RightClickUntil("lay.text 279, 78, 9, 22, 1")) << s.Log();
  ASSERT_TRUE(s.ClickUntil(270, 300, "save.msc loaded into T4")) << s.Log();
  const fs::path save = game.dir / "save" / "scene000.dat";
  ASSERT_TRUE(s.ClickUntil(210, 116, "saved save/scene000.dat")) << s.Log();
  EXPECT_TRUE(fs::is_regular_file(save));
  s.RightClick(400, 300);
  ASSERT_TRUE(s.RightClickUntil("lay.text 279, 78, 9, 22, 1")) << s.Log();
  ASSERT_TRUE(s.ClickUntil(270, 350, "load.msc loaded into T5")) << s.Log();
  ASSERT_TRUE(s.ClickUntil(210, 116, "loading save/scene000.dat")) << s.Log();

  // 設定: the settings screen's panel over the scene; a right click goes back.
  ASSERT_TRUE(s.RightClickUntil("lay.text 279, 78, 9, 22, 1")) << s.Log();
  ASSERT_TRUE(s.ClickUntil(530, 250, "lay.text 264, 67, 9, 22, 1")) << "設定 did not open the settings\n" << s.Log();
  EXPECT_TRUE(s.PixelBecomes(game.dir, 400, 200, [](uint32_t p) { return Red(p) < 40; })) << "no settings panel";
  s.RightClick(400, 300);
  EXPECT_TRUE(s.PixelBecomes(game.dir, 400, 200, [](uint32_t p) { return Red(p) > 100; }))
      << "the right click did not leave the settings screen";

  // タイトル asks; はい: the title script runs again.
  ASSERT_TRUE(s.RightClickUntil("lay.text 279, 78, 9, 22, 1")) << s.Log();
  ASSERT_TRUE(s.ClickUntil(530, 300, "lay.text 270, 118, 60")) << "タイトル did not ask\n" << s.Log();
  ASSERT_TRUE(s.ClickUntil(400, 270, "T1 @000000: if g91 == 1")) << "はい did not go to the title\n" << s.Log();
  ASSERT_TRUE(s.ClickUntil(400, 380, "msg.show 1,")) << "はじめから did not start the game again\n" << s.Log();

  // The close button asks; いいえ keeps the game.
  ASSERT_TRUE(s.SendClose(window));
  ASSERT_TRUE(s.WaitFor("lay.text 270, 166, 60")) << s.Log();
  ASSERT_TRUE(s.ClickUntil(400, 320, ": sysmenu.close")) << s.Log();
  EXPECT_EQ(s.WaitForExit(500ms), -1) << "いいえ quit the game";

  // 終了 in the menu asks; はい quits.
  ASSERT_TRUE(s.RightClickUntil("lay.text 279, 78, 9, 22, 1")) << s.Log();
  ASSERT_TRUE(s.ClickUntil(530, 350, "lay.text 270, 166, 60")) << "終了 did not ask\n" << s.Log();
  int status = -1;
  for (int attempt = 0; attempt < 10 && status < 0; ++attempt) {
    s.Click(400, 270);
    status = s.WaitForExit(1500ms);
  }
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tavok::e2e
