#pragma once
// A virtual X server for the windowed tests: Xvfb on a display of its own,
// screen captures with xwd and pointer clicks with xdotool.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/xwd_image.h"

namespace tavok::e2e {

inline constexpr const char* kXvfb = "/usr/bin/Xvfb";
inline constexpr const char* kXwd = "/usr/bin/xwd";
inline constexpr const char* kXdotool = "/usr/bin/xdotool";

// A child process that is ended (by its own id) when this goes.
struct Child {
  pid_t pid = -1;
  ~Child() { Stop(); }
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }
};

// Starts Xvfb at 1024x768 (or `screen`, "WxHxDEPTH") on a display of its own
// (numbers from the process id, so parallel runs do not meet) and returns the
// number, or -1.
inline int StartXvfb(Child& server, const char* screen = "1024x768x24") {
  namespace fs = std::filesystem;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int number = 300 + int((getpid() * 7 + attempt * 131) % 4000);
    std::string name = ":" + std::to_string(number);
    fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (fs::exists(socket)) continue;
    server.pid = fork();
    if (server.pid == 0) {
      execl(kXvfb, kXvfb, name.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int wait = 0; wait < 50; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      int status = 0;
      if (waitpid(server.pid, &status, WNOHANG) == server.pid) {  // it gave up on this number
        server.pid = -1;
        break;
      }
      if (fs::exists(socket)) return number;
    }
    server.Stop();
  }
  return -1;
}

// Runs the engine (build/bin/tavok) windowed on the X display, in the game
// folder, for at most maxFrames frames.
inline void StartEngineWindowed(Child& engine, const std::string& display, const std::filesystem::path& gameDir,
                                int maxFrames, const std::string& enginePath) {
  engine.pid = fork();
  if (engine.pid != 0) return;
  setenv("DISPLAY", display.c_str(), 1);
  setenv("TAVOK_LOCK_DIR", gameDir.c_str(), 1);
  if (chdir(gameDir.c_str()) != 0) _exit(127);
  const std::string frames = std::to_string(maxFrames);
  execl(enginePath.c_str(), enginePath.c_str(), "--max-frames", frames.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

using Capture = test::XwdImage;

// One capture of the whole X screen.
inline bool CaptureScreen(const std::string& display, const std::filesystem::path& file, Capture& out) {
  std::string command = std::string(kXwd) + " -root -silent -display " + display + " > '" + file.string() + "'";
  if (std::system(command.c_str()) != 0) return false;
  return test::ReadXwd(file.string(), out).empty();
}

// A real pointer click (button 1) at screen point (x, y), held for a few
// frames: the engine polls the button once a frame.
inline bool ClickAt(const std::string& display, int x, int y) {
  std::string command = std::string(kXdotool) + " mousemove --sync " + std::to_string(x) + " " +
                        std::to_string(y) + " mousedown 1 sleep 0.2 mouseup 1";
  return std::system(("DISPLAY=" + display + " " + command).c_str()) == 0;
}

}  // namespace tavok::e2e
