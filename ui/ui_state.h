#pragma once
// System menus, mode changes and the menu bar flags.
#include <array>
#include <cstdint>

namespace tavok {

// Enable flags of the menu bar; the platform menu bar shows them (RefreshMenu).
struct MenuState {
  intptr_t menu = 0;  // menu bar handle of the platform layer, 0 none
  int32_t fullScreen = 0;
  int32_t loadEnabled = 0;
  int32_t saveEnabled = 0;
  int32_t jumpEnabled = 0;
  int32_t command1006Enabled = 0;
  int32_t titleEnabled = 0;
  int32_t settingsEnabled = 0;
};

struct UiState {
  MenuState menuState;
  std::array<uint32_t, 8> systemMenuEntries{};  // routine offsets in the T3 script
  int32_t openMenuRoutine = 0;
  int32_t variantGame = 0;  // game mode entered as the game-script variant
};

}  // namespace tavok
