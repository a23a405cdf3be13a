#pragma once
// The reading modes built on the message window: skip mode (read text, or
// all text, passes without waiting), auto mode (messages advance by
// themselves), hold-to-skip with the primary button, and the read decision
// of every new message.
#include <cstdint>

namespace tavok {

struct EngineContext;

// A new message (not one shown again): marks it read and, when it was
// unread and only read text may be skipped, ends skipping before its first
// character. True when it is drawn in the read colours.
bool DecideMessageRead(EngineContext& ctx, int32_t id);

// Skip and auto mode switched on and off with the state of their buttons'
// hooks (roles 3 and 2). Starting one ends the other.
void StartSkipMode(EngineContext& ctx);  // not during a transition or on unread text
void StartAutoMode(EngineContext& ctx);
void EndSkipMode(EngineContext& ctx);
void EndAutoMode(EngineContext& ctx);

// Frames the auto mode counts before a waiting message advances: the wait
// lasts until the counter exceeds this limit.
double AutoWaitLimit(int32_t lineSpeed, int32_t framesPerSecond, int32_t screenEffect);

// Steps of the message window's frame (game mode), in this order:
// the auto wait at a click wait; true while it counts (the step ends).
bool CountAutoWait(EngineContext& ctx);
// A right or middle press whose click function is skipping.
void SkipByClickFunction(EngineContext& ctx);
// Counts how long the primary button is held; past one second (with the
// setting on) text passes as in skip mode. Sets fastForward for the frame.
void HoldToSkip(EngineContext& ctx);

// Ctrl and A click the skip and auto buttons (the event hooks' pass, which
// runs first). A key no button took (a game without those buttons, or no
// hook pass at all) acts on its mode directly, under the buttons' rules.
// The skip toggle (a pad's X) starts or ends skip mode.
void ClickReadingButtonsByKey(EngineContext& ctx);

// Flow commands 13 (auto), 14 (skip), 48 (jump to unread) and 55 (forced
// auto mode) into the VM's table.
void InstallReadingModes(EngineContext& ctx);

}  // namespace tavok
