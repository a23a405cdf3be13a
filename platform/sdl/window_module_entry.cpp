// The window module's one way in: the record the program's loader
// (platform/core/window_module.cpp) asks for. Only the module builds this
// file; tests that link the SDL backend call it directly.
#include "platform/core/window_module.h"
#include "platform/sdl/sdl_platform.h"

#ifndef TAVOK_VERSION
#error "TAVOK_VERSION must be the program version this module serves"
#endif

extern "C" __attribute__((visibility("default"))) const tavok::WindowBackend* tavok_window_backend() {
  static const tavok::WindowBackend backend{
      .abi = tavok::kWindowBackendAbi,
      .programVersion = TAVOK_VERSION,
      .createPlatform = &tavok::CreateSdlPlatform,
      .driveVirtualPad = &tavok::DriveVirtualPad,
  };
  return &backend;
}
