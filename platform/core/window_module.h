#pragma once
// The window backend (platform/sdl: SDL2 with its X11, Wayland, sound-server
// and controller libraries, and the ImGui menu bar) is built as a module of
// its own, libtavok-window.so, which the program opens only when a run opens
// a window. Headless runs, --version and --help never map SDL or the fifty
// libraries it brings.
//
// The module is not self-contained: it calls the engine's lower libraries
// (log, platform core, fonts, the audio mixer) in the program that loads it,
// which exports them (cmake/module_exports.list). So a module only ever
// serves the program it was built with; the record below says which.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavok {

// Raised whenever this record or a class it hands across changes shape.
inline constexpr uint32_t kWindowBackendAbi = 2;

// What the module hands the program.
struct WindowBackend {
  uint32_t abi = 0;                    // kWindowBackendAbi of the module's build
  const char* programVersion = "";     // the program version it was built with
  // The desktop platform; null with *why when there is no usable display.
  std::unique_ptr<Platform> (*createPlatform)(std::unique_ptr<Clock> clock, std::string* why) = nullptr;
  // Plugs a scripted game controller into a platform createPlatform made.
  bool (*driveVirtualPad)(Platform& platform, const std::string& path, std::string* why) = nullptr;
};

inline constexpr const char* kWindowModuleFile = "libtavok-window.so";
// The module's one exported function: returns its record (never null).
inline constexpr const char* kWindowModuleEntry = "tavok_window_backend";
using WindowModuleEntry = const WindowBackend* (*)();

// Where the module is looked for, in order: beside the program (the build
// tree) and in ../lib/tavok/ from it (an installed program). Only paths
// relative to the program's own file: never the current folder or
// LD_LIBRARY_PATH.
std::vector<std::string> WindowModulePaths(const std::string& programDir);

// Opens the module of the running program once (thread safe) and returns its
// record; null with *why naming the path and the loader's reason when it is
// missing, cannot be loaded or belongs to another build. A failure is kept:
// later calls fail the same way.
const WindowBackend* LoadWindowBackend(std::string* why);

// Opens the module at `path` and checks its record against `programVersion`
// (each call opens it anew; LoadWindowBackend is the program's way in).
const WindowBackend* OpenWindowModule(const std::string& path, const char* programVersion, std::string* why);

// True when an X11 or Wayland display is named in the environment.
bool DisplayAvailable();

}  // namespace tavok
