#pragma once
// The one record that holds all run-time state. Each subsystem defines its own
// group of members in its folder; this record only aggregates them, in the
// order they are constructed.
#include <cstdint>

#include "archive/archive_state.h"
#include "engine/mode_flags.h"
#include "graphics/display/display_state.h"
#include "movie/movie_state.h"
#include "save/system_data.h"
#include "script/hook_state.h"
#include "script/script_state.h"
#include "script/services/services.h"
#include "sound/sound_system.h"
#include "text/text_state.h"
#include "ui/input_record.h"
#include "ui/ui_state.h"

namespace tavok {

class Platform;
struct AppState;

struct EngineContext {
  Platform* platform = nullptr;  // window, clock, input, audio: set before start-up
  AppState* app = nullptr;       // the application shell's own state (pacer, tick), owned by it
  ModeFlags modes;               // mode, skip and auto, and the flags of the current frame

  DisplayState display;
  SystemData systemData;
  InputRecord input;
  SoundSystem soundSystem;
  ArchiveState archives;
  ScriptState script;            // threads, scene variables, entries, parallel slots
  TextState text;                // message window, colour table, backlog
  HookState hooks;               // the layers' event hooks
  MovieState movie;
  UiState ui;
  Services services;             // calls up to the subsystems above the caller
};

}  // namespace tavok
