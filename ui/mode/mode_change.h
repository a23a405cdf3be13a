#pragma once
// Moving the engine between its modes.
namespace tavok {

struct EngineContext;

// Requests 0..10 (9 = game mode as the game-script variant, 100 is resolved by
// the flow command); page 0..2 selects the settings screen of mode 10.
void EnterMode(EngineContext& ctx, int mode, int page = 0);

// Sets the menu bar flags of a mode (the rows of the mode table).
void SetMenuFlagsForMode(EngineContext& ctx, int mode);

// Gives the VM its way into mode changes and the system menu.
void InstallModeChanges(EngineContext& ctx);

}  // namespace tavok
