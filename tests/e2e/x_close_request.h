#pragma once
// Sends a window what a window manager's close button sends it
// (WM_DELETE_WINDOW), for tests on a bare X server. Kept apart from the
// tests because Xlib's macros clash with GoogleTest's names.
#include <string>

namespace tavok::e2e {

bool SendCloseRequest(const std::string& display, unsigned long window);

}  // namespace tavok::e2e
