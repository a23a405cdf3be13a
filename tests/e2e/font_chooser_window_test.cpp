// The font chooser in the real window under a virtual X server, driven by
// real X input: the drop-down list over the game's own settings screen,
// opened and chosen with the pointer, stepped with the keys after Tab, and
// the game's next message drawn in the face chosen; in full screen the list
// grows with the picture. Pictures of the closed,
// open and chosen list and of the message are kept as golden images.
#include <gtest/gtest.h>

#include "tests/e2e/font_fixture.h"
#include "tests/e2e/window_session.h"

namespace tavok::e2e {
namespace {

// Picture points: the chooser's box at (300, 200), rows of 16 below it.
constexpr int kBoxX = 310, kBoxY = 210;
int RowY(int r) { return 221 + 16 * r + 8; }
// What the pictures keep: the chooser and the picture round it.
constexpr int kAreaX = 290, kAreaY = 190, kAreaW = 220, kAreaH = 70;

// The game started in its window, its first line on screen.
class FontChooserWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!Tools(why)) GTEST_SKIP() << why;
    game = BuildGame("font_chooser");
    ASSERT_EQ(game.error, "");
    why = UseFixtureFonts(game.dir);
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(s.Start(game, why)) << why;
    window = s.Window("TavokFontChooser");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(s.WaitFor("T7 @00002a: msg.show")) << s.Log();
  }

  FixtureFontsGuard restore;
  Game game;
  WindowSession s{"font_chooser_window"};
  unsigned long window = 0;
};

TEST_F(FontChooserWindow, PointerAndKeysChooseTheFaceOfTheNextMessage) {
  const Geometry g = s.WindowGeometry(window);
  // The picture lies under the menu bar: the window is taller by its height.
  const int bar = g.h - 600;
  ASSERT_GE(bar, 0);
  s.SetOrigin(g.x, g.y + bar);
  // The game polls its buttons: a press it sees lasts a few frames.
  auto press = [&](int button, int x, int y) {
    s.Xdo("mousemove " + std::to_string(g.x + x) + " " + std::to_string(g.y + bar + y) + " mousedown " +
          std::to_string(button) + " sleep 0.2 mouseup " + std::to_string(button));
  };
  auto area = [&](const std::string& name) { return s.MatchGolden(game.dir, name, kAreaX, kAreaY, kAreaW, kAreaH); };

  // Past the first line (a click while it is still typed shows it whole):
  // the settings screen opens.
  bool opened = false;
  for (int click = 0; click < 5 && !opened; ++click) {
    press(1, 600, 100);
    opened = s.WaitFor("font chooser at 300,200: 2 faces, line -1 selected", 3000ms);
  }
  ASSERT_TRUE(opened) << s.Log();
  EXPECT_EQ(area("closed.png"), "");

  // The pointer opens the list and takes its first line.
  s.ClickAt(kBoxX, kBoxY);
  ASSERT_TRUE(s.WaitFor("drop-down list opened (2 lines, line 0 highlighted)")) << s.Log();
  EXPECT_EQ(area("open.png"), "");
  s.ClickAt(kBoxX, RowY(0));
  ASSERT_TRUE(s.WaitFor("font chooser: the face is now \"IPAゴシック\"")) << s.Log();

  // Escape gives the keys back to the game; Tab takes them again, and the
  // down arrow steps the closed box to the next line.
  s.Xdo("key Escape");
  s.Xdo("key Tab");
  s.Xdo("key Down");
  ASSERT_TRUE(s.WaitFor("font chooser: the face is now \"IPA明朝\"")) << s.Log();
  EXPECT_EQ(area("chosen.png"), "");

  // A right click leaves the screen; the message is drawn in that face.
  press(3, 600, 100);
  ASSERT_TRUE(s.WaitFor("font chooser removed")) << s.Log();
  ASSERT_TRUE(s.WaitFor("face \"IPA明朝\" -> ")) << s.Log();
  EXPECT_EQ(s.MatchGolden(game.dir, "message.png", 30, 430, 220, 50), "");
  ASSERT_TRUE(s.SendClose(window));
  EXPECT_EQ(s.WaitForExit(15000ms), 0);
}

// In full screen the list grows with the picture (1024x768: 1.28 times) and
// the pointer still finds its lines.
TEST_F(FontChooserWindow, FullScreenScalesTheList) {
  s.Xdo("keydown F5 sleep 0.2 keyup F5");
  ASSERT_TRUE(s.WaitFor("full screen on: picture 1024x768 at 0,0")) << s.Log();
  s.SetOrigin(0, 0);
  auto screen = [](int picture) { return picture * 128 / 100; };
  bool opened = false;
  for (int click = 0; click < 5 && !opened; ++click) {
    s.Xdo("mousemove 700 600 mousedown 1 sleep 0.2 mouseup 1");
    opened = s.WaitFor("font chooser at 300,200", 3000ms);
  }
  ASSERT_TRUE(opened) << s.Log();
  s.ClickAt(screen(kBoxX), screen(kBoxY));
  ASSERT_TRUE(s.WaitFor("drop-down list opened (2 lines, line 0 highlighted)")) << s.Log();
  EXPECT_EQ(s.MatchGolden(game.dir, "fullscreen_open.png", screen(kAreaX), screen(kAreaY), screen(kAreaW),
                          screen(kAreaH)),
            "");
  s.ClickAt(screen(kBoxX), screen(RowY(1)));
  ASSERT_TRUE(s.WaitFor("font chooser: the face is now \"IPA明朝\"")) << s.Log();
  ASSERT_TRUE(s.SendClose(window));
  EXPECT_EQ(s.WaitForExit(15000ms), 0);
}

}  // namespace
}  // namespace tavok::e2e
