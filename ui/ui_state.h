#pragma once
// System menus, mode changes and the menu bar flags.
#include <array>
#include <cstdint>

namespace tavok {

struct EngineContext;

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

// Operations of other subsystems a mode change performs; each owner installs
// its function at start-up, a null hook is skipped (the subsystem is not built).
struct ModeChangeHooks {
  int (*isMoviePlaying)(EngineContext&) = nullptr;   // movie
  void (*closeMovie)(EngineContext&) = nullptr;
  int (*isVoicePlaying)(EngineContext&) = nullptr;   // sound
  void (*stopVoice)(EngineContext&) = nullptr;       // also clears autoVoiceQueue
  void (*pauseAllChannels)(EngineContext&, int pause) = nullptr;
  void (*releaseChannel)(EngineContext&, int channel) = nullptr;
  void (*pausePlayingEffects)(EngineContext&) = nullptr;  // backlog screen
  void (*unloadAllLayers)(EngineContext&) = nullptr;      // display
  void (*resetSceneFilter)(EngineContext&) = nullptr;     // filterRequest 1, kind 0
  // Overlay groups: 0 message window, 1 screen, 2 system menu.
  void (*setOverlayGroupVisible)(EngineContext&, int group, int visible) = nullptr;
  int (*overlayGroupVisible)(EngineContext&, int group) = nullptr;
  void (*clearScreenGroup)(EngineContext&) = nullptr;  // ClearPageSurface + empty group 3
  void (*clearPageSurface)(EngineContext&) = nullptr;
  void (*unloadGroup4Layers)(EngineContext&) = nullptr;
  void (*paintWindow)(EngineContext&) = nullptr;
  void (*attachMenuBar)(EngineContext&, int attach) = nullptr;  // app: SetMenu + SetHideMenu
  void (*captureThumbnail)(EngineContext&) = nullptr;           // save
  int (*quickSaveExists)(EngineContext&) = nullptr;  // quick-save file loads (apply 0)
  void (*resetSlotList)(EngineContext&) = nullptr;
  void (*clearBacklog)(EngineContext&) = nullptr;               // text
  void (*resetBacklogPage)(EngineContext&) = nullptr;
  void (*openWindowBacklog)(EngineContext&) = nullptr;  // returns via backlogMode
  int (*backlogCount)(EngineContext&) = nullptr;
  void (*clearMessageText)(EngineContext&) = nullptr;
  int (*windowVisible)(EngineContext&) = nullptr;
  void (*destroyFontChooser)(EngineContext&) = nullptr;  // settings UI
  // Event hooks: role 0..8 hook trigger/state changes for a mode change.
  void (*setHookRoleTrigger)(EngineContext&, int role, int trigger) = nullptr;
  void (*clearHookRole)(EngineContext&, int role) = nullptr;  // trigger and state
  void (*setHookRoleLayerVisible)(EngineContext&, int role, int visible) = nullptr;
};

struct UiState {
  MenuState menuState;
  std::array<uint32_t, 8> systemMenuEntries{};  // routine offsets in the T3 script
  int32_t openMenuRoutine = 0;
  int32_t variantGame = 0;  // game mode entered as the game-script variant
  ModeChangeHooks modeHooks;
  // The settings dialog: the page shown (0 text, 1 sound, 2 general), the
  // chosen line of its character list (-1 none) and the test sound playing
  // (0 none, 1 master, 2 voice, 3 effects, 4 music, 5 character).
  int32_t settingsTab = 0;
  int32_t characterSelection = -1;
  int32_t testSoundKind = 0;
};

}  // namespace tavok
