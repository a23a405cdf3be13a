#pragma once
// Once per frame: reads the polled keyboard, buttons and pointer of the
// platform, and its game controllers (ui/input/pad_input.h), and turns them
// into the press edges and latches of InputRecord.
#include <cstdint>

#include "ui/input_record.h"

namespace tavok {

class Platform;

// `blockAll` (the backlog shown in the message window) blocks the presses of
// X/Space, A, Ctrl, C, Shift, F1 and F2; `blockSystemKeys` (the game script
// variant) blocks Shift, F1 and F2. A blocked or still-held key sets keyHeld.
void PollInput(InputRecord& input, Platform& platform, int32_t blockAll, int32_t blockSystemKeys);

// Window procedure side: the last wheel delta, consumed by the next poll.
inline void StoreWheelDelta(InputRecord& input, int32_t delta) { input.wheelDelta = delta; }

}  // namespace tavok
