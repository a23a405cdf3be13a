#include "app/menu_commands.h"

#include "app/menu_bar.h"
#include "app/window_proc.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "ui/mode/mode_change.h"
#include "ui/mode/system_menu.h"

namespace tavok {

namespace {

constexpr int kQuitRoutine = 2;

// "ウィンドウ" and "フルスクリーン": the choice is stored before the switch; a
// refused switch is put right by the next tick.
void ChooseScreenMode(EngineContext& ctx, int fullScreen) {
  if (ctx.modes.engineState == kModeSettings) return;
  ctx.systemData.fullScreen = fullScreen;
  ctx.ui.menuState.fullScreen = fullScreen;
  SetFullScreenMode(ctx, fullScreen != 0);
  RefreshMenu(ctx);
}

// The settings pages: the game's own screen when it drew one for the page.
void OpenSettingsPage(EngineContext& ctx, int page) {
  if (ctx.script.config.settingsScreenEntries[size_t(page)] != 0) {
    EnterMode(ctx, kModeSettings, page);
    return;
  }
  TV_INFO("app", "settings page %d: the game has no settings screen for it and the settings dialog is not built",
          page);
}

}  // namespace

void RequestQuit(EngineContext& ctx) {
  if (ctx.ui.systemMenuEntries[kQuitRoutine] != 0) {
    OpenSystemMenu(ctx, kQuitRoutine);
    return;
  }
  TV_INFO("app", "quit requested and the game has no quit routine: ending");
  ctx.modes.engineState = kModeQuit;
}

void OnMenuCommand(EngineContext& ctx, int32_t id) {
  TV_DEBUG("app", "menu command %d in mode %d", id, ctx.modes.engineState);
  switch (id) {
    case kMenuWindow: ChooseScreenMode(ctx, 0); break;
    case kMenuFullScreen: ChooseScreenMode(ctx, 1); break;
    case kMenuSave: EnterMode(ctx, kModeSave); break;
    case kMenuLoad: EnterMode(ctx, kModeLoad); break;
    case kMenuJumpToUnread: OpenSystemMenu(ctx, 5); break;
    case kMenuRoutine6:
      // Routine 6 always opens; forced auto mode keeps it shut like any but 1 and 2.
      if (!ctx.modes.forcedAutoMode) OpenSystemMenu(ctx, 6);
      break;
    case kMenuTitle: OpenSystemMenu(ctx, 1); break;
    case kMenuQuit: RequestQuit(ctx); break;
    case kMenuTextSettings: OpenSettingsPage(ctx, 0); break;
    case kMenuSoundSettings: OpenSettingsPage(ctx, 1); break;
    case kMenuGeneralSettings: OpenSettingsPage(ctx, 2); break;
    default: break;
  }
}

}  // namespace tavok
