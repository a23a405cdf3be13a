#pragma once
// What the mode changes, the display and the transition commands ask of movie
// playback (movie/ installs it). Without a player no movie plays.
#include <cstdint>

#include "script/services/fallbacks.h"

namespace tavok {

struct MovieServices {
  bool (*isMoviePlaying)(EngineContext&) = &fallback::ContextFalse;
  void (*closeMovie)(EngineContext&) = &fallback::ContextVoid;
  // A repaint while a movie is open puts its latest frame into layer 0
  // first; -1 no movie, 0 nothing to show on this repaint, 1 refresh.
  int (*paintMovie)(EngineContext&) = &fallback::PaintMovie;
  // Plays `name` for the thread that ran the play-movie command; 0 (the
  // thread stops) when there is no player.
  int (*playMovie)(EngineContext&, ScriptThread& t, const char* name, int skippable) = &fallback::PlayMovie;
};

}  // namespace tavok
