#pragma once
// Whether a Wayland display offers a seat (a keyboard and pointer group).
// SDL's Wayland driver (Debian's 2.26) crashes in SDL_Init on a compositor
// without one, such as a headless one, so the backend asks first.
#include <string>

namespace tavok::wayland {

// Connects to `display` (WAYLAND_DISPLAY's value), reads its globals and
// says whether a wl_seat is among them. False with *why when it is not, or
// when the display cannot be reached.
bool HasSeat(const char* display, std::string* why);

}  // namespace tavok::wayland
