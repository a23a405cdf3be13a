#pragma once
// Mode changes and the system menu, for the VM's flow commands (ui/mode
// installs it; the fallback only logs, since a run always has them).
#include "script/services/fallbacks.h"

namespace tavok {

struct ModeServices {
  void (*enterMode)(EngineContext&, int mode, int page) = &fallback::EnterMode;
  void (*openSystemMenu)(EngineContext&, int routine) = &fallback::OpenSystemMenu;
  void (*closeSystemMenu)(EngineContext&, int resume) = &fallback::CloseSystemMenu;
};

}  // namespace tavok
