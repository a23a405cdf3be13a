#pragma once
// What the mode changes ask of movie playback. Until movies are built none plays.
#include "script/services/fallbacks.h"

namespace tavok {

struct MovieServices {
  bool (*isMoviePlaying)(EngineContext&) = &fallback::ContextFalse;
  void (*closeMovie)(EngineContext&) = &fallback::ContextVoid;
};

}  // namespace tavok
