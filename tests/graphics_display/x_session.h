#pragma once
// A virtual X server for the windowed tests: Xvfb on a display of its own,
// screen captures with xwd and pointer clicks with xdotool.
#include <fcntl.h>
#include <poll.h>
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

// Xvfb on display `display`; its number once it takes connections, or -1
// (the display is taken, or the server did not start).
inline int StartXvfbOn(Child& server, int display, const char* screen) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  server.pid = fork();
  if (server.pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const std::string name = ":" + std::to_string(display);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 2);  // "server already running" on a taken display
    execl(kXvfb, kXvfb, name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  if (server.pid > 0) {
    // A loaded machine may take a while to start the server.
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  }
  close(fds[0]);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    server.Stop();
    return -1;
  }
  return std::stoi(number);
}

// Starts Xvfb at 1024x768 (or `screen`, "WxHxDEPTH") on a display of its own
// and returns the number, or -1. The server names its number on a pipe once
// it takes connections, so a test never mistakes another test's server for
// its own. Numbers are tried from a point that depends on the process, not
// from the lowest free one: a display a test has just let go is then not
// taken again at once by another, while the old server may still hold its
// sockets (a client of the new one would reach the one going away).
inline int StartXvfb(Child& server, const char* screen = "1024x768x24") {
  constexpr int kFirst = 100, kRange = 800;
  const int start = int((unsigned(getpid()) * 37u + unsigned(std::rand())) % unsigned(kRange));
  for (int attempt = 0; attempt < 40; ++attempt) {
    const int number = StartXvfbOn(server, kFirst + (start + attempt * 13) % kRange, screen);
    if (number >= 0) return number;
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
