#pragma once
// The demo in a real window on a virtual X server, driven by real X input
// (xdotool) and looked at through screen captures (xwd): the engine started
// with its log in a file of the game folder, its window found and the
// picture's place on the screen worked out.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "tests/e2e/e2e_harness.h"
#include "tests/graphics_display/x_session.h"

namespace tavok::e2e {

struct DemoDisplay {
  std::string name;
  std::filesystem::path shot;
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

// The demo in a real window: its own Xvfb and the engine in it.
struct DemoWindow {
  Child server;  // declared first: ended after the engine
  DemoDisplay x;
  Child engine;

  // Starts both; empty when the window showed, else why not.
  std::string Start(const Game& game, const char* logLevel);
  void Stop() {
    engine.Stop();
    server.Stop();
  }
};

// Starts the engine on `game` in display x (its log in <game>/engine.log at
// `logLevel`) and finds its window: x.ox and x.oy become the picture's top
// left corner on the screen. Empty when the window showed, else why not.
inline std::string StartDemoWindow(const Game& game, DemoDisplay& x, Child& engine, const char* logLevel) {
  engine.pid = fork();
  if (engine.pid == 0) {
    setenv("DISPLAY", x.name.c_str(), 1);
    setenv("TAVOK_LOCK_DIR", game.dir.c_str(), 1);
    if (chdir(game.dir.c_str()) != 0) _exit(127);
    int log = open("engine.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) dup2(log, 2);
    std::string enginePath = EnginePath().string();
    execl(enginePath.c_str(), enginePath.c_str(), "--max-frames", "6000", "--log", logLevel,
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string id;
  // A sanitizer build on a busy machine takes a while to open its window;
  // the wait ends as soon as it appears.
  if (!x.WaitFor([&] { return !(id = x.Run("search --name 'Tavok demo'")).empty(); }, 40)) return "no window appeared";
  id = id.substr(0, id.find('\n'));
  const std::string geometry = x.Run("getwindowgeometry --shell " + id);
  int width = 0, height = 0;
  const size_t at = geometry.find("X=");
  if (at == std::string::npos || std::sscanf(geometry.c_str() + at, "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x.ox, &x.oy,
                                              &width, &height) != 4)
    return "no window geometry in: " + geometry;
  x.oy += height - 600;  // the menu bar, when there is one, sits above the picture
  return "";
}

inline std::string DemoWindow::Start(const Game& game, const char* logLevel) {
  const int number = StartXvfb(server);
  if (number < 0) return "Xvfb did not start";
  x = DemoDisplay{":" + std::to_string(number), game.dir / "root.xwd", {}};
  return StartDemoWindow(game, x, engine, logLevel);
}

// The engine's log so far.
inline std::string EngineLog(const Game& game) {
  std::ifstream in(game.dir / "engine.log");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tavok::e2e
