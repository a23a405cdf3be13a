/*
 * Finds the window module near the program's own file, opens it and checks that it fits this
 * program. LoadWindowBackend builds the candidate paths from ProgramDir, hands the first one that
 * exists to OpenWindowModule and keeps the outcome, good or bad, for later calls.
 */
#include "platform/core/window_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "common/log.h"

#ifndef TAVOK_VERSION
#error "TAVOK_VERSION must be the program version the module is checked against"
#endif

namespace tavok {
namespace {

std::string ProgramDir() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length has to come from its result.
  std::string path(exe, size_t(n));
  const size_t slash = path.rfind('/');
  // For a program directly under the root, such as "/tavok", the slash is at 0 and one character
  // is kept, giving "/" and not an empty string, which would mean unknown.
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::vector<std::string> WindowModulePaths(const std::string& programDir) {
  if (programDir.empty()) return {};
  // The root becomes empty so that the paths added below do not begin with two slashes.
  const std::string dir = programDir == "/" ? "" : programDir;
  return {dir + "/" + kWindowModuleFile, dir + "/../lib/tavok/" + kWindowModuleFile};
}

// `why` must not be null: each failure is written through it.
const WindowBackend* OpenWindowModule(const std::string& path, const char* programVersion, std::string* why) {
  auto fail = [&](const std::string& reason) -> const WindowBackend* {
    *why = "cannot load the window module " + path + ": " + reason;
    TV_WARN("platform", "%s", why->c_str());
    return nullptr;
  };
  // Bound at once: a symbol the program does not export is an error here,
  // not a crash on the first call that needs it.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    return fail(error ? error : "unknown error");
  }
  auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(handle, kWindowModuleEntry));
  if (!entry) {
    dlclose(handle);
    return fail(std::string("it has no ") + kWindowModuleEntry);
  }
  const WindowBackend* backend = entry();
  if (!backend || backend->abi != kWindowBackendAbi || std::string(backend->programVersion) != programVersion) {
    // Copied before dlclose, because the version string lives in the module and goes away when it
    // is unloaded.
    const std::string built = backend ? std::string(backend->programVersion) : std::string("?");
    dlclose(handle);
    return fail("it was built for tavok " + built + ", not for this program (" + programVersion + ")");
  }
  if (!backend->createPlatform || !backend->driveVirtualPad) {
    dlclose(handle);
    return fail("its record is incomplete");
  }
  TV_INFO("platform", "window backend from %s", path.c_str());
  return backend;  // stays loaded for the rest of the process
}

const WindowBackend* LoadWindowBackend(std::string* why) {
  static std::mutex mutex;
  static bool attempted = false;
  static const WindowBackend* backend = nullptr;
  static std::string failure;
  std::lock_guard lock(mutex);
  if (!attempted) {
    attempted = true;
    const std::vector<std::string> paths = WindowModulePaths(ProgramDir());
    std::string tried;
    for (const std::string& path : paths) {
      if (access(path.c_str(), F_OK) != 0) {
        tried += (tried.empty() ? "" : ", ") + path;
        continue;
      }
      // The first file that exists settles the matter: if it fails to load, the next path is not
      // tried. Clearing `tried` keeps the loader's reason from being replaced by the "is missing"
      // message below.
      backend = OpenWindowModule(path, TAVOK_VERSION, &failure);
      tried.clear();
      break;
    }
    if (!tried.empty()) {
      failure = std::string("the window module ") + kWindowModuleFile + " is missing (looked for " + tried + ")";
      TV_WARN("platform", "%s", failure.c_str());
    } else if (paths.empty()) {
      failure = "cannot find the window module: the program's own path is unknown";
    }
  }
  if (!backend && why) *why = failure;
  return backend;
}

// Checks only that a variable is set and not empty; it does not connect to the display.
bool DisplayAvailable() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(var);
    if (v && *v) return true;
  }
  return false;
}

}  // namespace tavok
