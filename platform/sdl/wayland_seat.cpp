/*
 * Opens a short-lived Wayland connection of its own, lets the compositor announce its globals and
 * notes whether a seat was among them.
 */
#include "platform/sdl/wayland_seat.h"

#include <wayland-client.h>

#include <cstring>

namespace tavok::wayland {

namespace {

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}
// libwayland calls through the listener table, so the entry must be filled although removals do
// not matter here.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {OnGlobal, OnGlobalRemove};

}  // namespace

bool HasSeat(const char* display, std::string* why) {
  wl_display* connection = wl_display_connect(display);
  if (!connection) {
    if (why) *why = std::string("cannot connect to Wayland display ") + (display ? display : "(default)");
    return false;
  }
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(connection);
  wl_registry_add_listener(registry, &kListener, &seat);
  // The round trip returns once the server has answered everything sent before it, so the globals
  // have been announced and OnGlobal has set `seat` by then.
  const bool answered = wl_display_roundtrip(connection) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(connection);
  if (!answered) {
    if (why) *why = std::string("Wayland display ") + display + " did not answer";
    return false;
  }
  if (!seat && why) *why = std::string("Wayland display ") + display + " has no seat (no keyboard or pointer)";
  return seat;
}

}  // namespace tavok::wayland
