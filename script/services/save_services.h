#pragma once
// What lower layers ask of saving and loading. Until saves are built there is
// no quick save, no slot list and no summary to clear.
#include "script/services/fallbacks.h"

namespace tavok {

struct SaveServices {
  // A jump or a scene load by the scene thread clears the save summary.
  void (*clearSaveSummary)(EngineContext&) = &fallback::ContextVoid;
  // Redraw the slot list (configuration 17 changes the page).
  void (*drawSlotList)(EngineContext&) = &fallback::ContextVoid;
  void (*resetSlotList)(EngineContext&) = &fallback::ContextVoid;
  void (*captureThumbnail)(EngineContext&) = &fallback::ContextVoid;
  int (*quickSaveExists)(EngineContext&) = &fallback::ContextZero;  // a quick save loads (apply 0)
};

}  // namespace tavok
