#pragma once
// The window's menu bar as the engine sees it: its popups and command ids,
// the enable and check rules that follow menuState, and attaching it to the
// window. The platform draws it (headless has none).
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace tavok {

struct EngineContext;
struct MenuState;

enum MenuCommandId : int32_t {
  kMenuWindow = 1001,
  kMenuFullScreen = 1002,
  kMenuSave = 1003,
  kMenuLoad = 1004,
  kMenuJumpToUnread = 1005,
  kMenuRoutine6 = 1006,  // a command without an item of its own
  kMenuTitle = 1007,
  kMenuQuit = 1008,
  kMenuTextSettings = 1009,
  kMenuSoundSettings = 1010,
  kMenuGeneralSettings = 1011,
};

// The three popups with their items, in the order they appear.
const std::vector<MenuPopupSpec>& MenuBarLayout();

struct MenuItemState {
  bool enabled = true;
  bool checked = false;
};
// What the item (or command) `id` shows for these flags.
MenuItemState MenuItemStateOf(const MenuState& menu, int32_t id);

// Builds the bar on the platform window; menuState.menu is 1 once it exists.
bool BuildMenuBar(EngineContext& ctx);
// Applies menuState's checks and enable flags to the bar.
void RefreshMenu(EngineContext& ctx);
// The settings screen takes the bar off a full-screen window and puts it back
// (with the screen's own hide-in-full-screen rule following it).
void AttachMenuBar(EngineContext& ctx, int attach);

}  // namespace tavok
