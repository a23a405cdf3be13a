#pragma once
// What the configuration commands ask of the desktop integration (desktop/
// installs it): keepsakes copied into the player's folders. Results are not
// examined; the script always goes on.
#include <cstdint>

#include "script/services/fallbacks.h"

namespace tavok {

struct DesktopServices {
  // Configuration 25: copy a picture out and make it the desktop background.
  void (*setWallpaper)(EngineContext&, const char* file, int32_t style) = &fallback::SetWallpaper;
  // Configuration 31: copy a sound out and record it for a desktop event.
  void (*setEventSound)(EngineContext&, const char* event, const char* file,
                        const char* folder) = &fallback::SetEventSound;
};

}  // namespace tavok
