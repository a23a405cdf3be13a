#pragma once
// What lower layers ask of the application shell: the frame pacer, the
// window and its menu bar (app/ installs it).
#include "script/services/fallbacks.h"

namespace tavok {

struct AppServices {
  // Frame pacer period for 16 or 30 frames per second.
  void (*setFramePeriod)(EngineContext&, int framesPerSecond) = &fallback::LayerVoid;
  // Main window caption (Shift JIS).
  void (*setWindowTitle)(EngineContext&, const char* title) = &fallback::NameVoid;
  // Re-attach the menu bar, refresh it, then switch full screen on or off;
  // 0 when the switch was refused (without an app: always).
  int (*setFullScreen)(EngineContext&, int on) = &fallback::LayerZero;
  // Apply the menuState flags to the menu bar.
  void (*refreshMenu)(EngineContext&) = &fallback::ContextVoid;
  void (*attachMenuBar)(EngineContext&, int attach) = &fallback::LayerVoid;
  void (*destroyFontChooser)(EngineContext&) = &fallback::ContextVoid;  // script/font_chooser.h
  // Flow command 15: a settings page (the game's settings screen for it, else
  // the settings dialog).
  void (*openSettingsPage)(EngineContext&, int page) = &fallback::OpenSettingsPage;
};

}  // namespace tavok
