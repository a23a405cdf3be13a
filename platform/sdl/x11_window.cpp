/*
 * Asks the X server directly about the SDL window, its manager and the pointer, and can move the
 * window without SDL. Each call first gets the Xlib display and window out of SDL through Handles
 * and gives a fixed answer when that fails. A build of SDL without X11 gets stubs with those same
 * answers.
 */
#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>

#include "platform/sdl/video_driver.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tavok::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Fills both outputs only when the window really is an X11 one; on false they may be unset and
// must not be used.
bool Handles(SDL_Window* window, Display*& display, Window& xwindow) {
  if (!window || !OnX11()) return false;
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks the version the caller was built with, so it has to be filled in
  // first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return display && xwindow;
}

}  // namespace

bool WindowGeometry(SDL_Window* window, SDL_Rect& out) {
  Display* display;
  Window xwindow;
  if (!Handles(window, display, xwindow)) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, xwindow, &a)) return false;
  Window child;
  int x = 0, y = 0;
  // The position in the attributes is relative to the parent, which may be a manager's frame, so
  // the window's own origin (0, 0) is translated to the root instead.
  if (!XTranslateCoordinates(display, xwindow, a.root, 0, 0, &x, &y, &child)) return false;
  out = {x, y, a.width, a.height};
  return true;
}

bool WindowManagerRunning(SDL_Window* window) {
  Display* display;
  Window xwindow;
  if (!Handles(window, display, xwindow)) return true;
  // A conforming manager names its check window on the root window.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // The atom was looked up without creating it; if no client ever made it, no manager can have set
  // the property.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                  &count, &after, &data) == Success &&
               type == XA_WINDOW && count == 1;
  // Xlib allocates the property data, and it is freed whether or not the type and count matched.
  if (data) XFree(data);
  return found;
}

bool PlaceWindow(SDL_Window* window, const SDL_Rect& where) {
  Display* display;
  Window xwindow;
  if (!Handles(window, display, xwindow)) return false;
  XMoveResizeWindow(display, xwindow, where.x, where.y, unsigned(where.w), unsigned(where.h));
  XRaiseWindow(display, xwindow);
  // Xlib only queues requests; the sync sends them and waits until the server has processed them.
  XSync(display, False);
  return true;
}

bool PointerState(SDL_Window* window, int& x, int& y, Uint32& buttons) {
  Display* display;
  Window xwindow;
  if (!Handles(window, display, xwindow)) return false;
  Window root, child;
  int rootX = 0, rootY = 0;
  unsigned int mask = 0;
  // Fails too when the pointer is on another screen; x and y are then not to be used.
  if (!XQueryPointer(display, xwindow, &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
  buttons = (mask & Button1Mask ? SDL_BUTTON_LMASK : 0) | (mask & Button2Mask ? SDL_BUTTON_MMASK : 0) |
            (mask & Button3Mask ? SDL_BUTTON_RMASK : 0);
  return true;
}

#else  // SDL built without X11

// These match what the X11 versions return for a window on another driver.
bool WindowGeometry(SDL_Window*, SDL_Rect&) { return false; }
bool WindowManagerRunning(SDL_Window*) { return true; }
bool PlaceWindow(SDL_Window*, const SDL_Rect&) { return false; }
bool PointerState(SDL_Window*, int&, int&, Uint32&) { return false; }

#endif

}  // namespace tavok::x11
