#pragma once
// What the menu bar's commands do, and the quit request the close button
// shares with "終了".
#include <cstdint>

namespace tavok {

struct EngineContext;

void OnMenuCommand(EngineContext& ctx, int32_t id);

// The game's quit routine (system-menu routine 2) asks the player; a game that
// defines none ends normally, through the quit mode that writes system.dat.
void RequestQuit(EngineContext& ctx);

}  // namespace tavok
