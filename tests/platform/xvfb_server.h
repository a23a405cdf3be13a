#pragma once
// A virtual X server of the test's own for the tests that drive the real
// window: started on a display number derived from the process id (so that
// parallel tests do not meet) and ended, by its own id, when it goes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/xwd_image.h"

namespace tavok::test {

inline constexpr const char* kXvfbPath = "/usr/bin/Xvfb";
inline constexpr const char* kXwdPath = "/usr/bin/xwd";

// A child process that is ended (by its own id) when this goes.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }
};

// Starts Xvfb with one screen of `screen` ("1024x768x24") on a display of its
// own and returns the display number, or -1.
inline int StartXvfb(Child& server, const char* screen = "1024x768x24") {
  namespace fs = std::filesystem;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int number = 300 + int((getpid() * 7 + attempt * 131) % 4000);
    std::string name = ":" + std::to_string(number);
    fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (fs::exists(socket)) continue;
    server.pid = fork();
    if (server.pid == 0) {
      execl(kXvfbPath, kXvfbPath, name.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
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

// One capture of the whole X screen.
inline bool CaptureScreen(const std::string& display, const std::filesystem::path& file, XwdImage& out) {
  std::string command = std::string(kXwdPath) + " -root -silent -display " + display + " > '" + file.string() + "'";
  if (std::system(command.c_str()) != 0) return false;
  return ReadXwd(file.string(), out).empty();
}

}  // namespace tavok::test
