#pragma once
// The display's windowed tests: the shared virtual X server and captures
// (tests/platform/xvfb_server.h), the engine started in a window on it, and
// pointer clicks with xdotool.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/xvfb_server.h"

namespace tavok::e2e {

using test::CaptureScreen;
using test::Child;
using test::StartXvfb;
using Capture = test::XwdImage;

inline constexpr const char* kXvfb = test::kXvfbPath;
inline constexpr const char* kXwd = test::kXwdPath;
inline constexpr const char* kXdotool = "/usr/bin/xdotool";

// Runs the engine windowed on the X display, in the game folder, for at most
// maxFrames frames.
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

// A real pointer click (button 1) at screen point (x, y), held for a few
// frames: the engine polls the button once a frame.
inline bool ClickAt(const std::string& display, int x, int y) {
  std::string command = std::string(kXdotool) + " mousemove --sync " + std::to_string(x) + " " +
                        std::to_string(y) + " mousedown 1 sleep 0.2 mouseup 1";
  return std::system(("DISPLAY=" + display + " " + command).c_str()) == 0;
}

}  // namespace tavok::e2e
