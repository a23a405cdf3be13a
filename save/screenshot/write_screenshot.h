#pragma once
// The picture an unattended ("/S") run leaves behind: the composed sprite tree
// of the screen, written as "screenshot.bmp" in the current folder.
#include <string>

namespace tavok {

struct DisplayState;

// Renders the whole tree and writes the 1,440,054-byte bitmap to `path`
// (replacing an older file atomically). False when it cannot be written, with
// a log line; `why` then holds the reason.
bool WriteScreenshot(DisplayState& display, const std::string& path = "screenshot.bmp", std::string* why = nullptr);

}  // namespace tavok
