#pragma once
// The desktop platform on SDL2 (X11 or Wayland): one resizable window into
// which the 800x600 picture is letterboxed, as in desktop full screen, the
// window events the engine handles, and polled keyboard, button and pointer
// state.
#include <memory>
#include <string>

#include "platform/font/face_resolver.h"
#include "platform/platform.h"

namespace tavok {

// Creates the SDL platform; null with *why when there is no usable display.
std::unique_ptr<Platform> CreateSdlPlatform(std::unique_ptr<Clock> clock, std::string* why);

// Plugs in a virtual game controller (platform/sdl/virtual_pad.h) driven by
// the pad script of `path`, for a platform CreateSdlPlatform made.
bool DriveVirtualPad(Platform& sdlPlatform, const std::string& path, std::string* why);

}  // namespace tavok
