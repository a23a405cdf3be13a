#pragma once
// Opening and closing the routines of the system-menu script (thread T3).
namespace tavok {

struct EngineContext;

// Starts routine 0..7 of the system-menu script when its condition holds.
// Auto mode, skip mode, the window backlog and jump-to-unread end even when
// the routine is refused.
void OpenSystemMenu(EngineContext& ctx, int routine);

// Back to the mode the system menu was opened from; resume lets the sounds
// paused by forced auto mode play again.
void CloseSystemMenu(EngineContext& ctx, int resume);

}  // namespace tavok
