// The settings dialog "環境設定" in the real window under a virtual X server,
// driven by real X input: opened by the script (flow command 15) and from each
// settings item of the menu bar, a picture of every page kept as a golden
// image; the music slider is heard at once and Cancel puts it back; OK
// commits (the right button then hides the message window, the engine runs
// at 16 frames a second, and the page shows the new values). The keys alone
// work the pages; no tick runs while the dialog is open.
#include <gtest/gtest.h>

#include <thread>

#include "tests/e2e/font_fixture.h"
#include "tests/e2e/window_session.h"

namespace tavok::e2e {
namespace {

constexpr int kCaptionY = 12;
constexpr int kSettingsCaptionX = 204;
int Row(int r) { return 40 + 20 * r; }

// A second of quiet 8-bit mono sound: the music and the test sounds.
void WriteTone(const fs::path& file) {
  const uint32_t rate = 8000, bytes = rate;
  std::vector<uint8_t> w;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { w.push_back(uint8_t(v)), w.push_back(uint8_t(v >> 8)); };
  auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  tag("RIFF"), u32(36 + bytes), tag("WAVE"), tag("fmt "), u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1),
      u16(8), tag("data"), u32(bytes);
  for (uint32_t i = 0; i < bytes; ++i) w.push_back(uint8_t(128 + ((i / 20) % 2 ? 8 : -8)));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(w.data()), std::streamsize(w.size()));
}

// Window points of the dialog (the bar included), and the part of the
// window the pictures keep.
constexpr int kSoundTabX = 238, kTabY = 90;
constexpr int kOkX = 579, kCancelX = 634, kFootY = 553;
// The dialog itself: the two columns left of its frame show the game behind it, which moves.
constexpr int kDialogX = 100, kDialogY = 50, kDialogW = 602, kDialogH = 524;

class SettingsSession : public WindowSession {
 public:
  SettingsSession() : WindowSession("settings_window") {}
  // Starts the engine, finds its window and waits for the log line `first`.
  unsigned long Open(const Game& game, const std::string& first, std::string& why) {
    if (!Start(game, why)) return 0;
    if (!WaitFor(first)) {
      why = "no \"" + first + "\" in the log:\n" + Log();
      return 0;
    }
    const unsigned long window = Window("TavokSettings");
    if (window == 0) why = "no window";
    const Geometry g = WindowGeometry(window);
    SetOrigin(g.x, g.y);
    origin = g;
    return window;
  }
  // The settings game built afresh with its tone, then started as by Open.
  unsigned long OpenSettingsGame(Game& game, const std::string& first, std::string& why) {
    game = BuildGame("settings");
    if (!game.error.empty()) {
      why = game.error;
      return 0;
    }
    WriteTone(game.dir / "Scenario" / "tone.wav");
    return Open(game, first, why);
  }
  // Escape closes the dialog as Cancel; then the window is closed.
  void CancelAndQuit(unsigned long window) {
    Xdo("key Escape");
    ASSERT_TRUE(WaitFor("settings dialog cancelled")) << Log();
    ASSERT_TRUE(SendClose(window));
    EXPECT_EQ(WaitForExit(15000ms), 0);
  }
  Geometry origin;
  std::string Page(const Game& game, const std::string& name) {
    return MatchGolden(game.dir, name, kDialogX, kDialogY, kDialogW, kDialogH);
  }
  // Opens the settings popup and chooses its item `row`, clicking the item
  // only once the popup covers it (a slow engine draws the popup later).
  void MenuItem(const fs::path& dir, int row) {
    const uint32_t before = PixelAt(dir, kSettingsCaptionX, Row(row));
    ClickAt(kSettingsCaptionX, kCaptionY);
    for (int wait = 0; wait < 100 && PixelAt(dir, kSettingsCaptionX, Row(row)) == before; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ClickAt(kSettingsCaptionX, Row(row));
  }
};

TEST(SettingsWindow, PagesLivePreviewAndOk) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = BuildGame("settings");
  ASSERT_EQ(game.error, "");
  WriteTone(game.dir / "Scenario" / "tone.wav");
  {
    SettingsSession s;
    ASSERT_TRUE(s.Start(game, why)) << why;
    // The script opens the text page (flow command 15) before its message.
    ASSERT_TRUE(s.WaitFor("settings dialog opened on page 0")) << s.Log();
    const unsigned long window = s.Window("TavokSettings");
    ASSERT_NE(window, 0u);
    const Geometry g = s.WindowGeometry(window);
    s.SetOrigin(g.x, g.y);
    EXPECT_EQ(s.Page(game, "text_page.png"), "");
    s.Xdo("key Escape");  // the keyboard closes it as Cancel
    ASSERT_TRUE(s.WaitFor("settings dialog cancelled"));
    ASSERT_TRUE(s.WaitFor("msg.show 1")) << "the script did not go on after the dialog";

    // "サウンド設定": the music slider is heard at once, Cancel puts it back.
    s.MenuItem(game.dir, 1);
    ASSERT_TRUE(s.WaitFor("settings dialog opened on page 1"));
    EXPECT_EQ(s.Page(game, "sound_page.png"), "");
    s.ClickAt(175, 290);  // the BGM slider's left end: 0
    ASSERT_TRUE(s.WaitFor("channel 1 level 57.47")) << s.Log();
    s.ClickAt(kCancelX, kFootY);
    ASSERT_TRUE(s.WaitFor("channel 1 level 67.38"));
    ASSERT_TRUE(s.WaitFor("settings dialog cancelled"));

    // "全般設定": speed first and the right button hides the window; OK.
    s.MenuItem(game.dir, 2);
    ASSERT_TRUE(s.WaitFor("settings dialog opened on page 2"));
    EXPECT_EQ(s.Page(game, "general_page.png"), "");
    s.ClickAt(225, 189);  // "画面エフェクト"
    EXPECT_EQ(s.Page(game, "effect_list.png"), "");
    s.ClickAt(138, 234);  // "速度優先"
    s.ClickAt(395, 319);  // "右クリック機能切替"
    s.ClickAt(320, 364);  // "ウィンドウ消去"
    EXPECT_EQ(s.Page(game, "general_changed.png"), "");
    s.ClickAt(kOkX, kFootY);
    ASSERT_TRUE(s.WaitFor("settings dialog: OK (screen effect 1, 16 frames a second")) << s.Log();

    // The text page from the menu as well; the right button now hides the
    // message window.
    s.MenuItem(game.dir, 0);
    ASSERT_TRUE(s.WaitFor("settings dialog opened on page 0"));
    s.ClickAt(kCancelX, kFootY);
    ASSERT_TRUE(s.WaitFor("settings dialog cancelled"));
    s.Xdo("mousemove " + std::to_string(g.x + 400) + " " + std::to_string(g.y + 300) +
          " mousedown 3 sleep 0.2 mouseup 3");
    ASSERT_TRUE(s.WaitFor("message window hidden by the player")) << s.Log();

    // OK committed: the page opens again with the values chosen.
    s.MenuItem(game.dir, 2);
    ASSERT_TRUE(s.WaitFor("settings dialog opened on page 2"));
    EXPECT_EQ(s.Page(game, "general_after_ok.png"), "");
    s.Xdo("key Escape");
    ASSERT_TRUE(s.WaitFor("settings dialog cancelled"));
    ASSERT_TRUE(s.SendClose(window));
    EXPECT_EQ(s.WaitForExit(15000ms), 0);
  }
}

// The keyboard alone: Ctrl+Tab turns the pages, Tab steps from control to
// control, Space opens a list, the arrows and Enter take a line, and Enter
// on the page is OK.
TEST(SettingsWindow, KeyboardAlone) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game;
  SettingsSession s;
  const unsigned long window = s.OpenSettingsGame(game, "settings dialog opened on page 0", why);
  ASSERT_NE(window, 0u) << why;
  s.Xdo("key ctrl+Tab");
  ASSERT_TRUE(s.WaitFor("settings dialog: page 1")) << s.Log();
  s.Xdo("key ctrl+Tab");
  ASSERT_TRUE(s.WaitFor("settings dialog: page 2")) << s.Log();
  // "画面エフェクト": two steps down the page, opened with Space, its
  // second line taken with the arrow and Enter.
  s.Xdo("key Tab Tab");
  EXPECT_EQ(s.Page(game, "keys_effect_focused.png"), "");
  s.Xdo("key space");
  s.Xdo("key Down Return");
  // Shift+Tab back to "ウィンドウ", the left arrow to "フルスクリーン" and
  // back again (the window stays a window); three steps on to "非アクティブ時":
  // "動作" with the left arrow and Space.
  s.Xdo("key shift+Tab Left Right Tab Tab Tab Left space");
  EXPECT_EQ(s.Page(game, "keys_changed.png"), "");
  s.Xdo("key Return");
  ASSERT_TRUE(s.WaitFor("settings dialog: OK (screen effect 1, 16 frames a second")) << s.Log();
  ASSERT_TRUE(s.SendClose(window));
  EXPECT_EQ(s.WaitForExit(15000ms), 0);
}

// The sound page by the keys alone: Space takes a slider, the arrows set it
// and Escape or Enter lets it go (the dialog stays open); Space presses a
// test button and switches a group off, which stops its test sound; the keys
// step into the character list, choose a character and set its controls.
TEST(SettingsWindow, KeyboardAloneSoundPage) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game;
  SettingsSession s;
  const unsigned long window = s.OpenSettingsGame(game, "settings dialog opened on page 0", why);
  ASSERT_NE(window, 0u) << why;
  s.Xdo("key ctrl+Tab");
  ASSERT_TRUE(s.WaitFor("settings dialog: page 1")) << s.Log();
  // Levels: music 4 under master m is 55 + 45 (4+1)(m+1)(10+1)/1000.
  s.Xdo("key Tab space Left");  // the master slider, 4 to 3
  ASSERT_TRUE(s.WaitFor("channel 1 level 64.90")) << s.Log();
  s.Xdo("key Left Escape");  // to 2, and let go: the dialog stays, or no test sound follows
  ASSERT_TRUE(s.WaitFor("channel 1 level 62.42")) << s.Log();
  // Two rows down to "効果音", right to its test button; back left to its box.
  s.Xdo("key Tab Tab Right space");
  ASSERT_TRUE(s.WaitFor("settings dialog: test sound 3 at level 62.42")) << s.Log();
  s.Xdo("key Left Left space");
  ASSERT_TRUE(s.WaitFor("settings dialog: test sound 3 stopped")) << s.Log();
  // On down into the list: "太郎"; below it his box, slider and test button.
  s.Xdo("key Tab Tab space Tab Right space Right Return");  // his slider 4 to 5
  s.Xdo("key Right space");  // voice: 65 + 35 (2+1)(4+1)(5+1)/1000
  ASSERT_TRUE(s.WaitFor("settings dialog: test sound 5 at level 68.15")) << s.Log();
  s.Xdo("key Return");
  ASSERT_TRUE(s.WaitFor("settings dialog: test sound 5 stopped")) << s.Log();
  ASSERT_TRUE(s.WaitFor("settings dialog: OK")) << s.Log();
  // The page again, "太郎" chosen: what the keys set was kept.
  s.MenuItem(game.dir, 1);
  ASSERT_TRUE(s.WaitFor("settings dialog opened on page 1"));
  s.ClickAt(130, 342);
  EXPECT_EQ(s.Page(game, "keys_sound_after_ok.png"), "");
  s.CancelAndQuit(window);
}

// The tick number the log line holding `text` ends with, -1 when none.
long TickOf(const std::string& log, const std::string& text) {
  const size_t at = log.rfind(text);
  if (at == std::string::npos) return -1;
  return std::strtol(log.c_str() + at + text.size(), nullptr, 10);
}

// The dialog is modal: held open for two seconds, it closes in the tick it
// opened in and no script ran meanwhile; as long again with the dialog
// closed, the ticks go on.
TEST(SettingsWindow, NoFrameRunsWhileTheDialogIsOpen) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game;
  SettingsSession s;
  const unsigned long window = s.OpenSettingsGame(game, "settings dialog opened on page 0 at tick ", why);
  ASSERT_NE(window, 0u) << why;
  std::this_thread::sleep_for(2s);
  s.Xdo("key Escape");
  ASSERT_TRUE(s.WaitFor("settings dialog closed at tick ")) << s.Log();
  const std::string log = s.Log();
  const long opened = TickOf(log, "settings dialog opened on page 0 at tick ");
  const long closed = TickOf(log, "settings dialog closed at tick ");
  ASSERT_GT(opened, 0) << log;
  EXPECT_EQ(closed, opened) << "frames ran while the dialog was open";
  const size_t from = log.find("settings dialog opened on page 0"), to = log.find("settings dialog closed");
  EXPECT_EQ(log.substr(from, to - from).find(" @"), std::string::npos) << "a script ran while the dialog was open";

  ASSERT_TRUE(s.WaitFor("msg.show 1")) << s.Log();
  std::this_thread::sleep_for(2s);
  s.MenuItem(game.dir, 1);
  ASSERT_TRUE(s.WaitFor("settings dialog opened on page 1 at tick ")) << s.Log();
  const long later = TickOf(s.Log(), "settings dialog opened on page 1 at tick ");
  EXPECT_GE(later, closed + 20) << "the ticks stood still with the dialog closed too";
  s.CancelAndQuit(window);
}

// OK on all three pages, quit, start again: the values come back through
// system.dat, in the dialog (pictures of the pages) and in the behaviour (16
// frames a second from the start, the right button hides the window).
TEST(SettingsWindow, ValuesSurviveARestart) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = BuildGame("settings");
  ASSERT_EQ(game.error, "");
  WriteTone(game.dir / "Scenario" / "tone.wav");
  FixtureFontsGuard restore;  // the font list: "IPAゴシック", "IPA明朝"
  why = UseFixtureFonts(game.dir);
  if (!why.empty()) GTEST_SKIP() << why;
  {
    SettingsSession s;
    const unsigned long window = s.Open(game, "settings dialog opened on page 0", why);
    ASSERT_NE(window, 0u) << why;
    s.ClickAt(225, 237);  // "全てスキップ"
    s.ClickAt(178, 416);  // "そのまま" stays; "変更":
    s.ClickAt(111, 416);
    s.ClickAt(400, 366);  // "フォント": its list, then the second face
    EXPECT_EQ(s.Page(game, "restart_font_list.png"), "");
    s.ClickAt(300, 407);
    s.ClickAt(kSoundTabX, kTabY);
    ASSERT_TRUE(s.WaitFor("settings dialog: page 1"));
    s.ClickAt(117, 240);  // "効果音" off
    s.ClickAt(331, 290);  // "BGM" towards its loud end
    s.ClickAt(295, kTabY);  // "全般設定"
    ASSERT_TRUE(s.WaitFor("settings dialog: page 2"));
    s.ClickAt(225, 189);  // "画面エフェクト": "速度優先"
    s.ClickAt(138, 234);
    s.ClickAt(395, 319);  // "右クリック機能切替": "ウィンドウ消去"
    s.ClickAt(320, 364);
    s.ClickAt(kOkX, kFootY);
    ASSERT_TRUE(s.WaitFor("settings dialog: OK (screen effect 1, 16 frames a second")) << s.Log();
    ASSERT_TRUE(s.SendClose(window));
    EXPECT_EQ(s.WaitForExit(15000ms), 0);
    ASSERT_TRUE(s.LogHasSinceMark("wrote ./system.dat")) << s.Log();
  }
  SettingsSession s;
  // The script opens no dialog this time (it remembers in system.dat that it did).
  const unsigned long window = s.Open(game, "start-up done: 16 frames per second", why);
  ASSERT_NE(window, 0u) << why;
  ASSERT_TRUE(s.WaitFor("msg.show 1")) << s.Log();
  EXPECT_NE(s.Log().find("face \"IPA明朝\" -> "), std::string::npos) << "the message is not in the face chosen";
  s.MenuItem(game.dir, 0);
  ASSERT_TRUE(s.WaitFor("settings dialog opened on page 0"));
  EXPECT_EQ(s.Page(game, "restart_text.png"), "");
  s.ClickAt(kSoundTabX, kTabY);
  ASSERT_TRUE(s.WaitFor("settings dialog: page 1"));
  EXPECT_EQ(s.Page(game, "restart_sound.png"), "");
  s.ClickAt(295, kTabY);
  ASSERT_TRUE(s.WaitFor("settings dialog: page 2"));
  EXPECT_EQ(s.Page(game, "restart_general.png"), "");
  s.ClickAt(kCancelX, kFootY);
  ASSERT_TRUE(s.WaitFor("settings dialog cancelled"));
  s.Xdo("mousemove " + std::to_string(s.origin.x + 400) + " " + std::to_string(s.origin.y + 300) +
        " mousedown 3 sleep 0.2 mouseup 3");
  ASSERT_TRUE(s.WaitFor("message window hidden by the player")) << s.Log();
  ASSERT_TRUE(s.SendClose(window));
  EXPECT_EQ(s.WaitForExit(15000ms), 0);
}

// The demo's menu item opens the dialog; its title leaves the player's
// desktop alone.
TEST(SettingsWindow, DemoSettingsItemOpensTheDialog) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = CopyGame(fs::path(TAVOK_BINARY_DIR) / "demo" / "game", "demo_settings");
  ASSERT_EQ(game.error, "");
  SettingsSession s;
  ASSERT_TRUE(s.Start(game, why)) << why;
  ASSERT_TRUE(s.WaitFor("T1 @")) << s.Log();
  const unsigned long window = s.Window("Tavok demo");
  ASSERT_NE(window, 0u);
  const Geometry g = s.WindowGeometry(window);
  s.SetOrigin(g.x, g.y);
  ASSERT_TRUE(s.WaitFor("fx.movie"));
  s.ClickAt(400, 300);  // the opening movie gives way to the title
  ASSERT_TRUE(s.WaitFor("wait 3600000")) << s.Log();
  s.MenuItem(game.dir, 1);
  ASSERT_TRUE(s.WaitFor("settings dialog opened on page 1")) << s.Log();
  s.ClickAt(kCancelX, kFootY);
  ASSERT_TRUE(s.WaitFor("settings dialog cancelled"));
  EXPECT_EQ(s.Log().find("desktop:"), std::string::npos) << "the demo touched the desktop";
  // The close button: the demo asks first, and its はい ends the game.
  ASSERT_TRUE(s.SendClose(window));
  ASSERT_TRUE(s.WaitFor("lay.text 270, 166, 60")) << s.Log();
  int status = -1;
  for (int attempt = 0; attempt < 10 && status < 0; ++attempt) {
    s.Xdo("mousemove " + std::to_string(g.x + 400) + " " + std::to_string(g.y + g.h - 600 + 270) +
          " mousedown 1 sleep 0.2 mouseup 1");  // held for a frame's poll
    status = s.WaitForExit(1500ms);
  }
  EXPECT_EQ(status, 0);
}

// The demo's own settings screen (the title's 設定): its 環境設定 button
// opens the settings dialog, and its font chooser lists the faces; the face
// chosen there is the face of the game's first message.
TEST(SettingsWindow, DemoSettingsScreenOpensTheDialogAndChoosesTheFace) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = CopyGame(fs::path(TAVOK_BINARY_DIR) / "demo" / "game", "demo_settings_screen");
  ASSERT_EQ(game.error, "");
  FixtureFontsGuard restore;  // the faces: "IPAゴシック", "IPA明朝"
  why = UseFixtureFonts(game.dir);
  if (!why.empty()) GTEST_SKIP() << why;
  SettingsSession s;
  ASSERT_TRUE(s.Start(game, why)) << why;
  ASSERT_TRUE(s.WaitFor("T1 @")) << s.Log();
  const unsigned long window = s.Window("Tavok demo");
  ASSERT_NE(window, 0u);
  const Geometry g = s.WindowGeometry(window);
  const int bar = g.h - 600;  // the picture lies under the menu bar
  ASSERT_GE(bar, 0);
  s.SetOrigin(g.x, g.y + bar);
  // The game polls its buttons: a press it sees lasts a few frames, after
  // the pointer has been over the button for a frame.
  auto press = [&](int x, int y) {
    s.Xdo("mousemove " + std::to_string(g.x + x) + " " + std::to_string(g.y + bar + y) +
          " sleep 0.2 mousedown 1 sleep 0.2 mouseup 1");
  };
  ASSERT_TRUE(s.WaitFor("fx.movie"));
  press(400, 300);  // the opening movie gives way to the title
  ASSERT_TRUE(s.WaitFor("wait 3600000")) << s.Log();
  // The title's band fades in over 800 ms and the settings screen keeps it
  // as it is: open the screen only once the band has stopped changing (on a
  // slow machine the fade outlasts the title's start).
  auto bandSettled = [&] {
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::vector<uint32_t> before, after;
      if (!s.Capture(game.dir, 140, 190, 520, 150, before).empty()) continue;
      std::this_thread::sleep_for(500ms);
      if (s.Capture(game.dir, 140, 190, 520, 150, after).empty() && after == before) return true;
    }
    return false;
  };
  ASSERT_TRUE(bandSettled()) << "the title's band never stopped fading";
  press(400, 480);  // 設定
  ASSERT_TRUE(s.WaitFor("font chooser at 420,190: 2 faces")) << s.Log();
  s.MoveTo(400, 560);
  EXPECT_EQ(s.MatchGolden(game.dir, "demo_screen.png", 150, 120, 500, 335), "");

  press(520, 310);  // 環境設定
  ASSERT_TRUE(s.WaitFor("settings dialog opened on page 0")) << s.Log();
  s.Xdo("key Escape");
  ASSERT_TRUE(s.WaitFor("settings dialog cancelled"));
  ASSERT_TRUE(s.WaitFor("font chooser at 420,190")) << "the screen did not go on after the dialog";

  s.ClickAt(430, 200);  // the chooser's box: its list, then its second face
  ASSERT_TRUE(s.WaitFor("drop-down list opened (2 lines")) << s.Log();
  s.ClickAt(430, 235);
  ASSERT_TRUE(s.WaitFor("font chooser: the face is now \"IPA明朝\"")) << s.Log();
  press(400, 430);  // もどる: back to the title, without the chooser
  ASSERT_TRUE(s.WaitFor("font chooser removed")) << s.Log();
  press(400, 380);  // はじめから: the first message is in the face chosen
  ASSERT_TRUE(s.WaitFor("mode 2")) << s.Log();
  ASSERT_TRUE(s.WaitFor("msg.show")) << s.Log();
  ASSERT_TRUE(s.WaitFor("face \"IPA明朝\" -> ")) << s.Log();
  ASSERT_TRUE(s.SendClose(window));
  ASSERT_TRUE(s.WaitFor("lay.text 270, 166, 60")) << s.Log();  // the demo asks first; はい
  int status = -1;
  for (int attempt = 0; attempt < 10 && status < 0; ++attempt) {
    press(400, 270);
    status = s.WaitForExit(1500ms);
  }
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tavok::e2e
