/*
 * Describes the menu bar as data and keeps the platform's copy in step with menuState.
 * BuildMenuBar hands over the layout once, and RefreshMenu then pushes the state of each item, as
 * worked out by MenuItemStateOf. Code that changes the flags has to call RefreshMenu for the bar
 * to show it.
 */
#include "app/menu_bar.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/sprite/nx_screen.h"
#include "platform/core/cp932.h"

namespace tavok {

// Built on the first call and shared afterwards, so the returned reference stays valid.
const std::vector<MenuPopupSpec>& MenuBarLayout() {
  static const std::vector<MenuPopupSpec> layout = {
      {"画面サイズ", {{kMenuWindow, "ウィンドウ"}, {kMenuFullScreen, "フルスクリーン"}}},
      {"システム",
       {{kMenuSave, "セーブ"},
        {kMenuLoad, "ロード"},
        {kMenuJumpToUnread, "未読部分までジャンプ"},
        {kMenuTitle, "タイトルへ戻る"},
        {kMenuQuit, "終了"}}},
      {"環境設定",
       {{kMenuTextSettings, "テキスト設定"}, {kMenuSoundSettings, "サウンド設定"},
        {kMenuGeneralSettings, "全般設定"}}},
  };
  return layout;
}

MenuItemState MenuItemStateOf(const MenuState& m, int32_t id) {
  switch (id) {
    // Any value but 1 counts as windowed, so exactly one of the two screen items is checked.
    case kMenuWindow: return {true, m.fullScreen != 1};
    case kMenuFullScreen: return {true, m.fullScreen == 1};
    case kMenuSave: return {m.saveEnabled != 0, false};
    case kMenuLoad: return {m.loadEnabled != 0, false};
    case kMenuJumpToUnread: return {m.jumpEnabled != 0, false};
    case kMenuRoutine6: return {m.command1006Enabled != 0, false};
    case kMenuTitle: return {m.titleEnabled != 0, false};
    case kMenuTextSettings:
    case kMenuSoundSettings:
    case kMenuGeneralSettings: return {m.settingsEnabled != 0, false};
    default: return {};  // "終了" is always there
  }
}

bool BuildMenuBar(EngineContext& ctx) {
  // The bar's texts take the game's own text face.
  const std::string face = cp932::ToUtf8Lenient(ctx.systemData.fontFace.data());
  // A missing platform and one that builds no bar end alike: menuState.menu is left as it was and
  // the caller gets false.
  if (!ctx.platform || !ctx.platform->BuildMenuBar(MenuBarLayout(), face)) {
    TV_DEBUG("app", "no menu bar on the %s backend", ctx.platform ? ctx.platform->BackendName() : "missing");
    return false;
  }
  // Has to be set before RefreshMenu, which returns at once while it is 0.
  ctx.ui.menuState.menu = 1;
  RefreshMenu(ctx);
  return true;
}

void RefreshMenu(EngineContext& ctx) {
  if (!ctx.platform || !ctx.ui.menuState.menu) return;
  for (const MenuPopupSpec& popup : MenuBarLayout()) {
    for (const MenuItemSpec& item : popup.items) {
      MenuItemState s = MenuItemStateOf(ctx.ui.menuState, item.id);
      ctx.platform->SetMenuItemState(item.id, s.enabled, s.checked);
    }
  }
}

void AttachMenuBar(EngineContext& ctx, int attach) {
  if (!ctx.platform) return;
  CNxScreen* screen = ctx.display.screen.get();
  // The two branches mirror each other: the hide rule is switched on after the bar is attached and
  // off before it is detached. The screen may not exist, in which case only the platform is told.
  if (attach) {
    ctx.platform->AttachMenuBar(true);
    if (screen) screen->SetHideMenu(true);
  } else {
    if (screen) screen->SetHideMenu(false);
    ctx.platform->AttachMenuBar(false);
  }
  TV_DEBUG("app", "menu bar %s", attach ? "attached" : "detached");
}

}  // namespace tavok
