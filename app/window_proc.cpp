#include "app/window_proc.h"

#include "app/app_state.h"
#include "app/menu_bar.h"
#include "app/menu_commands.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/sprite/nx_screen.h"
#include "sound/channels.h"
#include "sound/sound_system.h"
#include "ui/input/poll_input.h"
#include "ui/mode/mode_change.h"
#include "ui/mode/system_menu.h"

namespace tavok {

bool SetFullScreenMode(EngineContext& ctx, bool on) {
  if (!ctx.platform) return false;
  // Through the screen object once it exists, so that it keeps its own state.
  bool ok = ctx.display.screen ? SetFullScreen(ctx, on ? 1 : 0) != 0 : ctx.platform->SetFullScreen(on);
  if (!ok) TV_INFO("app", "full screen %s refused", on ? "on" : "off");
  return ok;
}

namespace {

void PauseAll(EngineContext& ctx, int pause) {
  ctx.services.sound.pauseAllChannels(ctx, pause);
}

// Activation gives the sound back as the mode had it: the backlog screen
// only its music, the settings screen only its test sound, a system menu
// held by forced auto mode nothing.
void ResumeOnActivate(EngineContext& ctx) {
  const int mode = ctx.modes.engineState;
  if (ctx.modes.forcedAutoMode && mode == kModeSystemMenu) return;
  if (mode == kModeBacklog) {
    ResumeChannel(ctx, kMusicSlot);
  } else if (mode == kModeSettings) {
    ResumeChannel(ctx, kTestSlot);
  } else {
    PauseAll(ctx, 0);
  }
}

}  // namespace

void HandleWindowEvent(EngineContext& ctx, const WindowEvent& event) {
  static const char* const kNames[] = {"activate", "deactivate",   "paint",       "close",        "minimise",
                                       "restore",  "wheel",        "display change", "menu command", "menu opened",
                                       "menu closed", "move started", "move ended",  "pointer move"};
  if (event.type != WindowEventType::PointerMove)
    TV_DEBUG("app", "tick %u: window event %s %d", ctx.app->tickNumber, kNames[int(event.type)], event.value);
  switch (event.type) {
    case WindowEventType::Activate:
      if (!ctx.modes.windowActive && !ctx.app->windowMinimized) {
        ctx.modes.windowActive = 1;
        ResumeOnActivate(ctx);
      }
      break;
    case WindowEventType::Deactivate:
      // A full-screen picture gives the desktop back when the window loses focus.
      if (ctx.display.screen) ctx.display.screen->OnActivateApp(false);
      if (ctx.modes.windowActive) {
        ctx.modes.windowActive = 0;
        if (!ctx.systemData.runWhenInactive) PauseAll(ctx, 1);
      }
      break;
    case WindowEventType::Minimize:
      ctx.app->windowMinimized = 1;
      if (ctx.modes.windowActive) {
        ctx.modes.windowActive = 0;
        if (!ctx.systemData.runWhenInactive) PauseAll(ctx, 1);
      }
      break;
    case WindowEventType::Restore:
      ctx.app->windowMinimized = 0;
      if (!ctx.modes.windowActive) {
        ctx.modes.windowActive = 1;
        bool heldBySystemMenu = ctx.modes.forcedAutoMode && ctx.modes.engineState == kModeSystemMenu;
        if (!heldBySystemMenu && ctx.modes.engineState != kModeSettings) PauseAll(ctx, 0);
      }
      break;
    case WindowEventType::Paint:
      PaintWindow(ctx);
      break;
    case WindowEventType::Close:
      // The game's script asks before quitting; the window stays.
      TV_INFO("app", "close button");
      RequestQuit(ctx);
      break;
    case WindowEventType::Wheel:
      StoreWheelDelta(ctx.input, event.value);
      break;
    case WindowEventType::DisplayChange:
      if (ctx.modes.engineState == kModeSettings) EnterMode(ctx, ctx.modes.screenReturnMode);
      if (ctx.modes.engineState != kModeQuit) PaintWindow(ctx);
      break;
    case WindowEventType::MenuCommand:
      if (event.value != 0) OnMenuCommand(ctx, event.value);
      break;
    case WindowEventType::MenuOpened:
      RefreshMenu(ctx);
      [[fallthrough]];
    case WindowEventType::MoveStarted:
      // The engine stands still meanwhile; a forced-auto game's sound waits with it.
      if (ctx.modes.forcedAutoMode) PauseAll(ctx, 1);
      break;
    case WindowEventType::MenuClosed:
    case WindowEventType::MoveEnded:
      if (ctx.modes.forcedAutoMode && ctx.modes.engineState == kModeGame) PauseAll(ctx, 0);
      break;
    case WindowEventType::PointerMove:
      if (ctx.display.screen) ctx.display.screen->OnPointerMove(0, event.value);
      break;
  }
}

}  // namespace tavok
