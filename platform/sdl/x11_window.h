#pragma once
// What the X server itself says about the SDL window, for the cases where SDL's
// own record is only what it asked for: without a window manager nobody
// honours a full-screen request, yet SDL reports the window at the desktop's
// size. Every function does nothing (false) when the window is not on X11.
#include <SDL.h>

namespace tavok::x11 {

// The window's client area in root coordinates, as the server has it.
bool WindowGeometry(SDL_Window* window, SDL_Rect& out);

// True when a window manager that follows the desktop conventions runs (it
// puts a full-screen window over the screen and back); true off X11 too.
bool WindowManagerRunning(SDL_Window* window);

// Moves and resizes the window on the server and raises it, waiting until
// the server has done it. Used only where no window manager would.
bool PlaceWindow(SDL_Window* window, const SDL_Rect& where);

// The pointer relative to the window's client area and the three buttons
// (SDL_BUTTON_LMASK...), asked of the server now: SDL's global mouse state is
// a cache that its X11 driver refreshes only on raw device motion, which a
// warped or synthetic pointer never makes.
bool PointerState(SDL_Window* window, int& x, int& y, Uint32& buttons);

}  // namespace tavok::x11
