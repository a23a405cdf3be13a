#pragma once
// A game controller read as the keys and buttons it stands for, so that
// every rule of the keyboard and the mouse applies to it unchanged:
//   A = Return (advance, or click the selected button)   B = secondary button
//   Y = A (auto mode)   Start = C (menu)   shoulders = Page Up / Page Down
//   D-pad = the arrow keys while hooked items are selectable, else it moves
//   the pointer as the left stick does. X toggles skipping (skipToggleKey).
#include <cstdint>

#include "platform/core/keys.h"

namespace tavok {

class Platform;

// Whether a pad button holds `key` down; `dpadSelects` says whether the
// D-pad stands for the arrow keys in this frame.
bool PadHoldsKey(const Platform& platform, Key key, bool dpadSelects);

// One stick axis past the dead zone, rescaled so that the edge of the dead
// zone is 0 and a full deflection 1 (sign kept).
float PastDeadZone(float axis);

// The pointer speed, in picture pixels a second, for a stick deflection
// (after the dead zone): slow near the centre for fine aiming.
float PointerSpeed(float deflection);

// Moves the pointer by the stick (and the D-pad, when it does not select)
// for `elapsedMs` of play.
void SteerPointerByPad(Platform& platform, bool dpadSelects, uint32_t elapsedMs);

}  // namespace tavok
