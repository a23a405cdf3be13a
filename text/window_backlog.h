#pragma once
// The backlog inside the message window: one old message at a time shown in
// place of the waiting one, stepped by the wheel and Page Up/Down, left by a
// click, a blocked key or stepping past the newest old entry.
#include <cstdint>

namespace tavok {

struct EngineContext;

// Opening (EnterMode 4 with the in-window setting; backlogMode is already on,
// the menu bar not yet greyed): the newest old entry shows on the next
// update. Closing gives the menu bar its items back.
void ShowBacklogInWindow(EngineContext& ctx);
// Inside UpdateMessageWindow while backlogMode is on. Returns true when the
// backlog was left this frame (the window's update ends there).
bool UpdateWindowBacklog(EngineContext& ctx);
// Configuration scrolling while the window backlog is shown: d < 0 one entry
// back, d >= 0 one entry forward or, past the newest old entry, leave.
void ScrollWindowBacklog(EngineContext& ctx, int32_t d);
// The scene moved on under the window backlog (the jump to unread text): its
// entry is drawn again on the next update, and the message now on screen is
// the one leaving it returns to.
void RedrawWindowBacklog(EngineContext& ctx);
// Ends the window backlog from outside (a system-menu request): the waiting
// message is shown again and the backlog's buttons go; the input is kept.
void CloseWindowBacklog(EngineContext& ctx);

}  // namespace tavok
