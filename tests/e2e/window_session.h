#pragma once
// One engine in its own virtual X server, driven by real X input (xdotool):
// finding the window, clicks and keys at window points, screen captures
// compared with golden pictures, and the engine's log as it grows.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/nx/png_io.h"
#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/x_close_request.h"
#include "tests/graphics_display/x_session.h"

namespace tavok::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

// One engine in one virtual X server, with its log in a file.
class WindowSession {
 public:
  // Golden pictures are looked up in tests/e2e/golden/<goldenFolder>/.
  explicit WindowSession(std::string goldenFolder) : golden_(std::move(goldenFolder)) {}

  // `extraArgs` follow the engine's own "--game DIR --log trace".
  bool Start(const Game& game, std::string& why, const std::vector<std::string>& extraArgs = {}) {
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
      std::vector<std::string> args = {engine, "--game", game.dir.string(), "--log", "trace"};
      args.insert(args.end(), extraArgs.begin(), extraArgs.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(engine.c_str(), argv.data());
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
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 20000ms) {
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
  unsigned long Window(const std::string& title, std::chrono::milliseconds limit = 20000ms) const {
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
    return CompareWithGolden(file, golden_, name);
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

  std::string golden_;
  Child server_;  // declared first: ended after the engine
  Child engine_;
  std::string display_;
  fs::path log_;
  size_t seen_ = 0;
  int ox_ = 0, oy_ = 0;
};

inline bool Tools(std::string& why) {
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

}  // namespace tavok::e2e
