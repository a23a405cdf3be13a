#pragma once
// A virtual X server of a test's own, and child processes ended by their own
// id when the test is done with them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace tavok::e2e {

inline constexpr const char* kXvfb = "/usr/bin/Xvfb";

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

// Starts Xvfb at 1024x768 on a display of its own (numbers from the process
// id, so parallel runs do not meet) and returns the number, or -1.
inline int StartXvfb(Child& server) {
  namespace fs = std::filesystem;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int number = 300 + int((getpid() * 7 + attempt * 131) % 4000);
    std::string name = ":" + std::to_string(number);
    fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (fs::exists(socket)) continue;
    server.pid = fork();
    if (server.pid == 0) {
      execl(kXvfb, kXvfb, name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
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

}  // namespace tavok::e2e
