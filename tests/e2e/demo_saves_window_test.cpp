// The demo's save and load screens in a real window under Xvfb, driven by
// real X input from xdotool: F2 opens the save screen, a click on slot 1
// saves there, F1 shows the slot with its thumbnail, and a click on it loads
// the game again.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/e2e/e2e_harness.h"
#include "tests/graphics_display/x_session.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoGame = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";

struct Display {
  std::string name;
  fs::path shot;
  test::XwdImage image;
  int ox = 0, oy = 0;  // the window's client area on the screen

  std::string Run(const std::string& args) {
    std::string command = "DISPLAY=" + name + " " + kXdotool + " " + args;
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  }
  void Key(const char* key) {
    Run(std::string("keydown ") + key);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // seen by a once-a-frame poll
    Run(std::string("keyup ") + key);
  }
  void ClickAt(int x, int y) {
    Run("mousemove " + std::to_string(ox + x) + " " + std::to_string(oy + y));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Run("mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Run("mouseup 1");
  }
  bool Capture() {
    std::string command = std::string(kXwd) + " -root -silent -display " + name + " > '" + shot.string() + "'";
    return std::system(command.c_str()) == 0 && test::ReadXwd(shot.string(), image).empty();
  }
  bool WaitFor(const std::function<bool()>& ok, double seconds) {
    for (int i = 0; i < int(seconds * 10); ++i) {
      if (ok()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // True when some pixel of the window's rectangle (x, y, w, h) is not black.
  bool AnyColourIn(int x, int y, int w, int h) {
    if (!Capture()) return false;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (image.At(ox + i, oy + j) != 0) return true;
    return false;
  }
};

TEST(E2eDemoSavesWindow, RealKeysAndClicksSaveAndLoadThroughTheScreens) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  if (!fs::exists(kXvfb) || !fs::exists(kXwd) || !fs::exists(kXdotool))
    GTEST_SKIP() << "Xvfb, xwd or xdotool is not installed";
  Game game = CopyGame(kDemoGame, "demo_saves_window");
  ASSERT_EQ(game.error, "");
  Child server;
  const int number = StartXvfb(server);
  ASSERT_GE(number, 0) << "Xvfb did not start";
  Display x{":" + std::to_string(number), game.dir / "root.xwd", {}};

  // The engine's own start (not StartEngineWindowed): its log goes to a file
  // the test reads at the end.
  Child engine;
  engine.pid = fork();
  if (engine.pid == 0) {
    setenv("DISPLAY", x.name.c_str(), 1);
    setenv("TAVOK_LOCK_DIR", game.dir.c_str(), 1);
    if (chdir(game.dir.c_str()) != 0) _exit(127);
    int log = open("engine.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) dup2(log, 2);
    std::string enginePath = EnginePath().string();
    execl(enginePath.c_str(), enginePath.c_str(), "--max-frames", "6000", "--log", "info",
          static_cast<char*>(nullptr));
    _exit(127);
  }

  // The window, and where its client area lies on the screen.
  std::string id;
  ASSERT_TRUE(x.WaitFor([&] { return !(id = x.Run("search --name 'Tavok demo'")).empty(); }, 15))
      << "no window appeared";
  id = id.substr(0, id.find('\n'));
  const std::string geometry = x.Run("getwindowgeometry --shell " + id);
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("X="), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x.ox, &x.oy,
                        &width, &height),
            4)
      << geometry;
  x.oy += height - 600;  // the menu bar, when there is one, sits above the picture
  // はじめから, then F2 in the game; the save screen shows slot 1's
  // thumbnail place still black. A slow start (sanitizers, a busy machine)
  // may miss the first click: try again.
  bool saveScreen = false;
  for (int attempt = 0; attempt < 8 && !saveScreen; ++attempt) {
    x.ClickAt(400, 380);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.Key("F2");
    saveScreen = x.WaitFor([&] { return x.Capture() && !x.AnyColourIn(40, 90, 70, 50); }, 2);
  }
  ASSERT_TRUE(saveScreen) << "the save screen did not open";
  x.ClickAt(210, 116);  // slot 1
  const fs::path save = game.dir / "save" / "scene000.dat";
  EXPECT_TRUE(x.WaitFor([&] { return fs::exists(save); }, 5)) << "the click on slot 1 did not save";
  EXPECT_TRUE(x.WaitFor([&] { return x.AnyColourIn(40, 90, 70, 50); }, 5)) << "slot 1 shows no thumbnail";
  EXPECT_FALSE(x.AnyColourIn(425, 90, 70, 50)) << "slot 6 is empty and stays black";

  x.ClickAt(700, 34);  // もどる
  std::this_thread::sleep_for(std::chrono::seconds(1));
  x.Key("F1");
  EXPECT_TRUE(x.WaitFor([&] { return x.AnyColourIn(40, 90, 70, 50) && !x.AnyColourIn(425, 90, 70, 50); }, 5))
      << "the load screen does not list slot 1 with its thumbnail";
  x.ClickAt(210, 116);  // load slot 1: back in the scene, the slot page is gone
  EXPECT_TRUE(x.WaitFor([&] { return x.AnyColourIn(425, 90, 70, 50); }, 5)) << "the load did not return to the game";

  engine.Stop();
  server.Stop();
  std::string log;
  {
    std::ifstream in(game.dir / "engine.log");
    log.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(log.find("loading save/scene000.dat"), std::string::npos) << log;
}

}  // namespace
}  // namespace tavok::e2e
