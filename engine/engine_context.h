#pragma once
// The one record that holds all run-time state. Each subsystem defines its own
// group of members in its folder; this record only aggregates them, in the
// order they are constructed.
#include <cstdint>

#include "app/app_state.h"
#include "archive/archive_state.h"
#include "desktop/desktop_state.h"
#include "graphics/display/display_state.h"
#include "movie/movie_state.h"
#include "save/game/save_state.h"
#include "save/system_data.h"
#include "script/hook_state.h"
#include "script/script_state.h"
#include "sound/sound_system.h"
#include "text/text_state.h"
#include "ui/input_record.h"
#include "ui/ui_state.h"

namespace tavok {

class Platform;

// Engine modes (engineState).
enum EngineMode : int32_t {
  kModeScript0 = 0, kModeTitle = 1, kModeGame = 2, kModeSystemMenu = 3, kModeBacklog = 4,
  kModeSave = 5, kModeLoad = 6, kModeScript8 = 8, kModeGameVariant = 9, kModeSettings = 10,
  kModeInitial = 101, kModeQuit = 102,
};

struct StartSwitches {
  int32_t s = 0;  // "/S": unattended run ending with a screenshot
  int32_t p = 0;  // "/P": edit-mode system script
  int32_t e = 0;  // "/E": edit-mode system script
};

struct EngineContext {
  Platform* platform = nullptr;  // window, clock, input, audio: set before start-up
  AppState app;                  // pacer, menu state, window

  // Mode and the per-frame flags that many subsystems read and write.
  int32_t engineState = kModeInitial;
  int32_t returnState = 0;       // mode the system-menu mode returns to
  int32_t screenActive = 0;      // a backlog, save, load or settings screen is open
  int32_t screenReturnMode = 0;  // mode that screen returns to
  int32_t skipRestOfFrame = 0;   // one-shot: the frame ends after the mode's script ran
  int32_t windowActive = 0;
  int32_t framesPerSecond = 30;  // 16 or 30
  StartSwitches startSwitches;
  int32_t skipMode = 0, autoMode = 0, fastForward = 0, clickHoldFrames = 0, ctrlSkip = 0;
  int32_t stopSkipRequest = 0, skipBarrier = 0, forcedAutoMode = 0, textUpdateDelay = 0;
  int32_t instantRun = 0, moviePlaying = 0, movieSkippable = 0, savedMenuState = 0;
  int32_t frameSkipAllowed = 0, autoSaveRequest = 0, resumeSkipAfterScene = 0;
  int32_t transitionActive = 0, messageActive = 0, jumpToUnread = 0;

  DisplayState display;
  SystemData systemData;
  InputRecord input;
  SoundSystem soundSystem;
  ArchiveState archives;
  ScriptState script;            // threads, scene variables, entries, parallel slots
  TextState text;                // message window, colour table, backlog
  HookState hooks;
  MovieState movie;
  UiState ui;
  DesktopState desktop;
  SaveState saves;
};

}  // namespace tavok
