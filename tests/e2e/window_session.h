#pragma once
// One engine in its own virtual X server, driven by real X input (xdotool):
// finding the window, clicks and keys at window points, screen captures
// compared with golden pictures, and the engine's log as it grows.
#include <fcntl.h>
#include <glob.h>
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

inline constexpr const char* kWeston = "/usr/bin/weston";

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

// A Weston compositor of its own: a runtime folder made for it (mode 0700,
// as Weston asks; it runs as root too), a socket named after this process,
// its log in a file. Ended, and its folder removed, when this goes.
struct Weston {
  Child process;
  std::string runtime, socket;
  ~Weston() {
    process.Stop();
    if (!runtime.empty()) fs::remove_all(runtime);
  }
  // `args` name the backend and its options; `xDisplay` is the X server an
  // X11 backend runs on ("" for none). Waits until the socket is there.
  bool Start(const std::vector<std::string>& args, const std::string& xDisplay, const fs::path& log,
             std::string& why) {
    char folder[] = "/tmp/tavok-wayland-XXXXXX";
    if (!mkdtemp(folder)) {
      why = "no runtime folder for Weston";
      return false;
    }
    runtime = folder;
    socket = "tavok-" + std::to_string(getpid());
    std::vector<std::string> all = {kWeston, "--no-config", "--idle-time=0", "--socket=" + socket};
    all.insert(all.end(), args.begin(), args.end());
    process.pid = fork();
    if (process.pid == 0) {
      if (xDisplay.empty()) unsetenv("DISPLAY");
      else setenv("DISPLAY", xDisplay.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 2), dup2(fd, 1);
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kWeston, argv.data());
      _exit(127);
    }
    for (int wait = 0; wait < 100; ++wait) {
      if (fs::exists(runtime + "/" + socket)) return true;
      int status = 0;
      if (waitpid(process.pid, &status, WNOHANG) == process.pid) {
        process.pid = -1;
        break;
      }
      std::this_thread::sleep_for(100ms);
    }
    std::ifstream f(log);
    why = "Weston did not start; its log:\n" + std::string((std::istreambuf_iterator<char>(f)), {});
    return false;
  }
};

// One engine in one virtual X server, with its log in a file.
class WindowSession {
 public:
  // Golden pictures are looked up in tests/e2e/golden/<goldenFolder>/; the
  // X screen is `screen` ("WxHxDEPTH").
  explicit WindowSession(std::string goldenFolder, std::string screen = "1024x768x24")
      : golden_(std::move(goldenFolder)), screen_(std::move(screen)) {}

  // The engine runs on Wayland instead: a Weston on the virtual X server
  // (its X11 backend, which gives it a seat, so that the X input xdotool
  // makes reaches the engine through the compositor), its output w x h at
  // the screen's top-left corner (the screen must be wider), and the engine
  // with SDL's Wayland driver and no X display at all.
  // `scale`: the output's scale, as on a high-density screen (w x h are its
  // pixels).
  void UseWayland(int w, int h, int scale = 1) { waylandW_ = w, waylandH_ = h, waylandScale_ = scale; }
  // SDL's own choice of renderer (OpenGL where it can) instead of the
  // software one: only it gives a high-density drawable its own pixels.
  void UseDefaultRenderer() { defaultRenderer_ = true; }

  // `extraArgs` follow the engine's own "--game DIR --log trace".
  bool Start(const Game& game, std::string& why, const std::vector<std::string>& extraArgs = {}) {
    const int number = StartXvfb(server_, screen_.c_str());
    if (number < 0) {
      why = "Xvfb did not start";
      return false;
    }
    display_ = ":" + std::to_string(number);
    log_ = game.dir / "engine.log";
    if (waylandW_ > 0 && !StartWeston(game.dir, why)) return false;
    engine_.pid = fork();
    if (engine_.pid == 0) {
      setenv("TAVOK_LOCK_DIR", game.dir.c_str(), 1);
      for (const char* v : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TAVOK_LOG"}) unsetenv(v);
      // SDL's software renderer draws the same pixels everywhere (an OpenGL
      // driver rounds edges its own way, and differs between versions), so
      // the pictures can be compared exactly, also in the sanitizer run.
      if (defaultRenderer_) unsetenv("SDL_RENDER_DRIVER");
      else setenv("SDL_RENDER_DRIVER", "software", 1);
      if (waylandW_ > 0) {
        // Wayland has no window framebuffer of its own: SDL makes one over a
        // texture, which needs the acceleration X11 runs without, and so
        // loads Mesa. Mesa's state at exit is no leak of the engine's (see
        // scripts/sanitizers/asan.env): a sanitizer run keeps its other
        // checks here but not the leak check.
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
          setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
        unsetenv("DISPLAY");
        setenv("WAYLAND_DISPLAY", socket_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "wayland", 1);
      } else {
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
      }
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
  // One capture of the whole screen.
  bool Screenshot(const fs::path& file, test::XwdImage& out) const { return CaptureScreen(display_, file, out); }
  uint32_t PixelAt(const fs::path& dir, int x, int y) {
    std::vector<uint32_t> rgb;
    return Capture(dir, x, y, 1, 1, rgb).empty() ? rgb[0] : 0xFFFFFFFFu;
  }

  bool SendClose(unsigned long window) const { return SendCloseRequest(display_, window); }
  // A signal to the engine (SIGTERM: the quit the desktop asks for).
  void Signal(int sig) const {
    if (engine_.pid > 0) kill(engine_.pid, sig);
  }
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

  bool StartWeston(const fs::path& dir, std::string& why) {
    if (!weston_.Start({"--backend=x11-backend.so", "--use-pixman", "--width=" + std::to_string(waylandW_ / waylandScale_),
                        "--height=" + std::to_string(waylandH_ / waylandScale_),
                        "--scale=" + std::to_string(waylandScale_)},
                       display_, dir / "weston.log", why))
      return false;
    socket_ = weston_.socket;
    runtime_ = weston_.runtime;
    return PointerIntoWeston(dir, why);
  }
  // Weston's X11 backend takes the pointer's place from the crossing into
  // its window and follows the X pointer's steps from there; a pointer that
  // was over the window before it appeared never crossed, and Weston would
  // miss it or place it wrong. So the pointer leaves the window (the X
  // screen is larger than the output) and comes back in at its corner.
  bool PointerIntoWeston(const fs::path& dir, std::string& why) {
    bool shown = false;
    for (int look = 0; look < 100 && !shown; ++look) {
      shown = !XdoOutput("search --onlyvisible --class weston").empty();
      if (!shown) std::this_thread::sleep_for(100ms);
    }
    if (!shown) {
      why = "Weston's window did not show; its log:\n" + ReadAll(dir / "weston.log");
      return false;
    }
    Xdo("mousemove --sync " + std::to_string(waylandW_ + 20) + " " + std::to_string(waylandH_ / 2));
    Xdo("mousemove --sync 0 0");
    // The desktop as it is before the engine starts: its shell has drawn
    // once two captures in a row agree and the output is no longer black.
    test::XwdImage desktop, last;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::this_thread::sleep_for(100ms);
      if (!Screenshot(dir / "desktop.xwd", desktop)) continue;
      const bool drawn = desktop.width > 0 && desktop.At(waylandW_ / 2, waylandH_ / 2) != 0;
      if (drawn && desktop.rgb == last.rgb) return true;
      last = desktop;
    }
    why = "Weston's desktop did not settle";
    return false;
  }
  static std::string ReadAll(const fs::path& file) {
    std::ifstream f(file);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }

  std::string golden_;
  std::string screen_;
  int waylandW_ = 0, waylandH_ = 0, waylandScale_ = 1;
  bool defaultRenderer_ = false;
  std::string runtime_, socket_;  // Weston's runtime folder and socket name
  Child server_;  // declared first: ended after the engine
  Weston weston_;
  Child engine_;
  std::string display_;
  fs::path log_;
  size_t seen_ = 0;
  int ox_ = 0, oy_ = 0;
};

// Weston and its X11 backend, for the Wayland runs.
inline bool WestonInstalled(std::string& why) {
  glob_t found{};
  const bool backend = glob("/usr/lib/*/libweston-*/x11-backend.so", 0, nullptr, &found) == 0;
  globfree(&found);
  if (!fs::exists(kWeston) || !backend) {
    why = "weston is not installed (package weston)";
    return false;
  }
  return true;
}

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
