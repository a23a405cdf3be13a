#pragma once
// Connects the display to the rest of the engine at start-up: the group 2
// command handler, flow command 23 and the display's services.
namespace tavok {

struct EngineContext;

// Installs the group 2 and 3 handlers, flow command 23 (wait for a layer)
// and ctx.services.display.
void InstallDisplayHooks(EngineContext& ctx);

// The page text surface cleared (through the text drawers' hook), and every
// layer of group 3 emptied.
void ClearScreenGroup(EngineContext& ctx);
// Shows or hides overlay group 0 (message window), 1 or 2; out-of-range groups
// are ignored and read as hidden.
void ShowOverlayGroup(EngineContext& ctx, int group, int visible);
int OverlayGroupShown(EngineContext& ctx, int group);
// Scene filter back to none at the next update.
void ResetSceneFilter(EngineContext& ctx);

}  // namespace tavok
