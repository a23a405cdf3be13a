// The menu bar in the real window under a virtual X server, driven by real X
// input (xdotool): every item does what it says, grayed items do nothing,
// the check marks follow the screen mode, full screen hides the bar until the
// pointer reaches the top row, and closing the window runs the game's quit
// routine (or, in a game without one, ends the program). Pictures of the bar
// with each popup open are kept as golden images.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "graphics/nx/png_io.h"
#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/x_close_request.h"
#include "tests/graphics_display/x_session.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kGolden = "menubar_window";

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

// One engine in one virtual X server, with its log in a file.
class WindowSession {
 public:
  bool Start(const Game& game, std::string& why) {
    const int number = StartXvfb(server_);
    if (number < 0) {
      why = "Xvfb did not start";
      return false;
    }
    display_ = ":" + std::to_string(number);
    log_ = game.dir / "engine.log";
    engine_.pid = fork();
    if (engine_.pid == 0) {
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("TAVOK_LOCK_DIR", game.dir.c_str(), 1);
      for (const char* v : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TAVOK_LOG"}) unsetenv(v);
      // SDL's software renderer draws the same pixels everywhere (an OpenGL
      // driver rounds edges its own way, and differs between versions), so
      // the pictures can be compared exactly, also in the sanitizer run.
      setenv("SDL_RENDER_DRIVER", "software", 1);
      setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 2);
      const std::string engine = EnginePath().string();
      execl(engine.c_str(), engine.c_str(), "--game", game.dir.c_str(), "--log", "trace",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    return true;
  }

  std::string Log() const {
    std::ifstream f(log_);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // Waits until the log holds `text` after what was already seen; the search
  // then goes on from there.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 8000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const std::string log = Log();
      const size_t at = log.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  bool LogHasSinceMark(const std::string& text) const { return Log().find(text, seen_) != std::string::npos; }

  int Xdo(const std::string& args) const {
    return std::system(("DISPLAY=" + display_ + " " + kXdotool + " " + args + " >/dev/null 2>&1").c_str());
  }
  std::string XdoOutput(const std::string& args) const {
    std::string out;
    if (FILE* p = popen(("DISPLAY=" + display_ + " " + kXdotool + " " + args + " 2>/dev/null").c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  }
  // The engine's window, found by its title.
  unsigned long Window(const std::string& title, std::chrono::milliseconds limit = 8000ms) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      std::istringstream ids(XdoOutput("search --name '" + title + "'"));
      unsigned long id = 0;
      if (ids >> id) return id;
      std::this_thread::sleep_for(100ms);
    }
    return 0;
  }
  Geometry WindowGeometry(unsigned long id) const {
    Geometry g;
    std::string out = XdoOutput("getwindowgeometry " + std::to_string(id));
    size_t p = out.find("Position: ");
    if (p != std::string::npos) std::sscanf(out.c_str() + p, "Position: %d,%d", &g.x, &g.y);
    p = out.find("Geometry: ");
    if (p != std::string::npos) std::sscanf(out.c_str() + p, "Geometry: %dx%d", &g.w, &g.h);
    return g;
  }
  // A click (or a move) at a point of the window.
  void ClickAt(int x, int y) { Xdo("mousemove " + Pos(x, y) + " click 1"); }
  void MoveTo(int x, int y) { Xdo("mousemove " + Pos(x, y)); }
  void SetOrigin(int x, int y) { ox_ = x, oy_ = y; }

  // The screen cut to a rectangle of the window, once two captures in a row
  // agree (the bar is drawn a moment after the input).
  std::string Capture(const fs::path& dir, int x, int y, int w, int h, std::vector<uint32_t>& out) {
    std::vector<uint32_t> last;
    for (int attempt = 0; attempt < 30; ++attempt) {
      std::this_thread::sleep_for(100ms);
      test::XwdImage shot;
      if (!CaptureScreen(display_, dir / "screen.xwd", shot)) continue;
      std::vector<uint32_t> cut;
      for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
          const int sx = ox_ + x + col, sy = oy_ + y + row;
          cut.push_back(sx < shot.width && sy < shot.height ? shot.At(sx, sy) : 0);
        }
      if (cut == last) {
        out = cut;
        return "";
      }
      last = cut;
    }
    return "the screen did not settle";
  }
  std::string MatchGolden(const fs::path& dir, const std::string& name, int x, int y, int w, int h) {
    std::vector<uint32_t> rgb;
    if (std::string e = Capture(dir, x, y, w, h, rgb); !e.empty()) return e;
    png::Image image;
    image.width = w, image.height = h;
    image.format = png::Format::Rgb;
    for (uint32_t p : rgb) image.pixels.insert(image.pixels.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    const fs::path file = dir / name;
    if (!png::WriteFile(file.string(), image)) return "cannot write " + file.string();
    return CompareWithGolden(file, kGolden, name);
  }
  uint32_t PixelAt(const fs::path& dir, int x, int y) {
    std::vector<uint32_t> rgb;
    return Capture(dir, x, y, 1, 1, rgb).empty() ? rgb[0] : 0xFFFFFFFFu;
  }

  bool SendClose(unsigned long window) const { return SendCloseRequest(display_, window); }
  // The engine's exit status once it ended, or -1 after `limit`.
  int WaitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(engine_.pid, &status, WNOHANG) == engine_.pid) {
        engine_.pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(50ms);
    }
    return -1;
  }

 private:
  std::string Pos(int x, int y) const { return std::to_string(ox_ + x) + " " + std::to_string(oy_ + y); }

  Child server_;  // declared first: ended after the engine
  Child engine_;
  std::string display_;
  fs::path log_;
  size_t seen_ = 0;
  int ox_ = 0, oy_ = 0;
};

bool Tools(std::string& why) {
  for (const char* p : {kXvfb, kXwd, kXdotool}) {
    if (!fs::exists(p)) {
      why = std::string(p) + " is not installed (packages xvfb, x11-apps, xdotool)";
      return false;
    }
  }
  if (!EngineExists()) {
    why = "build/bin/tavok is not built in this tree yet";
    return false;
  }
  return true;
}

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
  WindowSession s;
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
  s.ClickAt(kSettingsCaptionX, Row(1));  // "サウンド設定": no screen, and no dialog yet
  ASSERT_TRUE(s.WaitFor("settings page 1"));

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
  EXPECT_EQ(s.WaitForExit(5000ms), 0);
}

TEST(MenuBarWindow, ClosingAGameWithoutAQuitRoutineEndsIt) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = BuildGame("flow_scene");  // names no system-menu script
  ASSERT_EQ(game.error, "");
  WindowSession s;
  ASSERT_TRUE(s.Start(game, why)) << why;
  const unsigned long window = s.Window("e2e flow scene");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(s.WaitFor("T7 @"));
  ASSERT_TRUE(s.SendClose(window));
  ASSERT_TRUE(s.WaitFor("no quit routine"));
  EXPECT_EQ(s.WaitForExit(5000ms), 0);
}

}  // namespace
}  // namespace tavok::e2e
