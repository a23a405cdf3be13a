#pragma once
// Which of SDL's video drivers the window lives on. X11 can be asked where the
// window and the pointer really are; Wayland gives a client no global
// coordinates at all, so code that needs them runs only on X11.
#include <SDL.h>

#include <cstring>

namespace tavok {

inline bool VideoDriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, name) == 0;
}
inline bool OnX11() { return VideoDriverIs("x11"); }
inline bool OnWayland() { return VideoDriverIs("wayland"); }

}  // namespace tavok
