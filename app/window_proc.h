#pragma once
// The engine's window procedure: what each window event does to the engine.
#include "platform/platform.h"

namespace tavok {

struct EngineContext;

void HandleWindowEvent(EngineContext& ctx, const WindowEvent& event);

// Full screen on or off through the platform (the menu bar's part joins once
// the menu bar exists). Returns false when the switch was refused.
bool SetFullScreenMode(EngineContext& ctx, bool on);

}  // namespace tavok
