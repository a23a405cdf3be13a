#pragma once
// Services the VM needs from subsystems that build on it. Each owner installs
// its functions at start-up (ctx.script.hooks.X = &Fn); a null hook means the
// subsystem does not exist yet and the VM does the documented fallback.
#include <cstdint>

namespace tavok {

struct EngineContext;

struct VmHooks {
  // Text: textX + penX (axis 0) and textY + penY (axis 1); fallback: 0.
  int32_t (*textPenPosition)(EngineContext&, int axis) = nullptr;

  // Display: the cell animation of a layer 1..310 is still active, and
  // finishing it at once (skip, cut, jump to unread, instant run). Without
  // them flow command 23 is not built yet and a waitLayer ends at once.
  int (*layerCellAnimActive)(EngineContext&, int layer) = nullptr;
  void (*finishLayerCellAnim)(EngineContext&, int layer) = nullptr;
  // Display: light (0) or smooth (1) drawing mode, chosen with the frame rate.
  void (*setSmoothing)(EngineContext&, int on) = nullptr;
  // Display: layer range a..b of overlay group 2, 3 or 4 (configuration 5..7).
  void (*setGroupRange)(EngineContext&, int group, int32_t a, int32_t b) = nullptr;

  // Sound: effect channel 1..8 playing, stopping it, clearing its looping mark.
  int (*soundChannelPlaying)(EngineContext&, int channel) = nullptr;
  void (*stopSoundChannel)(EngineContext&, int channel) = nullptr;
  void (*clearChannelLoopMark)(EngineContext&, int channel) = nullptr;
  // Sound: re-apply levels after a settings change: bit 0 music, bit 1 voice
  // (of the current speaker), bit 2 effects 1..8.
  void (*applyVolumes)(EngineContext&, int which) = nullptr;

  // Text: flow command 12 hides the message window while a message shows.
  void (*hideMessageWindow)(EngineContext&) = nullptr;
  // Save: a jump or a scene load by the scene thread clears saveSummary.
  void (*clearSaveSummary)(EngineContext&) = nullptr;
  // Event hooks: set the trigger flag of the skip button's hook.
  void (*triggerSkipHook)(EngineContext&) = nullptr;
  // Event hooks: game script loaded by configuration command 1 k 2 re-arms the
  // auto (role 2) and skip (role 3) hooks when those modes are on.
  void (*rearmAutoSkipHooks)(EngineContext&) = nullptr;

  // Display: end a running transition at once (not a screen effect); hold-to-skip.
  void (*cancelTransition)(EngineContext&) = nullptr;
  // Event hooks: start the leave routine (kind 0) of the hook of a role and
  // run it one turn (forced auto mode sets the auto and skip buttons' look).
  void (*runHookRoleLeaveRoutine)(EngineContext&, int role) = nullptr;
  // Backlog: append an entry with this text and empty name and voice.
  void (*appendBacklogNote)(EngineContext&, const char* text) = nullptr;

  // App: frame pacer period for 16 or 30 frames per second (skipLateWait 1).
  void (*setFramePeriod)(EngineContext&, int framesPerSecond) = nullptr;
  // App: main window caption (Shift JIS).
  void (*setWindowTitle)(EngineContext&, const char* title) = nullptr;
  // App: re-attach the menu bar, RefreshMenu, then SetFullScreen(on); 0 when
  // the switch was refused.
  int (*setFullScreen)(EngineContext&, int on) = nullptr;
  // App: apply the menuState flags to the menu bar.
  void (*refreshMenu)(EngineContext&) = nullptr;
  // Save: redraw the slot list (configuration 17 changes the page).
  void (*drawSlotList)(EngineContext&) = nullptr;
  // Save: write the story to a save file, read one (apply 0: only test it and
  // keep its record; 1: restore the story), capture the next save's
  // thumbnail, and read system.dat once the save folder is known.
  int (*saveGame)(EngineContext&, const char* fileName) = nullptr;
  int (*loadGame)(EngineContext&, const char* fileName, int apply) = nullptr;
  void (*captureThumbnail)(EngineContext&) = nullptr;
  void (*loadSystemData)(EngineContext&) = nullptr;
  // Text: configuration 20 scrolls the backlog by d; without it the amount
  // is kept in config.backlogScrollPending.
  void (*scrollBacklog)(EngineContext&, int32_t d) = nullptr;

  // Modes (ui/mode, always installed): flow command 7 changes the mode, 10
  // and 11 open and close a system-menu routine.
  void (*enterMode)(EngineContext&, int mode, int page) = nullptr;
  void (*openSystemMenu)(EngineContext&, int routine) = nullptr;
  void (*closeSystemMenu)(EngineContext&, int resume) = nullptr;
};

}  // namespace tavok
