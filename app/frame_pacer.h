#pragma once
// The frame wait at the end of a tick.
#include "app/app_state.h"

namespace tavok {

class Clock;

inline constexpr float kPeriod60 = 16.666666f;  // after construction
inline constexpr float kPeriod30 = 33.333332f;
inline constexpr float kPeriod16 = 62.5f;

// Waits (in 1 ms sleeps) until this frame's slot in the current one-second
// window; a frame already past the next frame's deadline is counted late and
// does not wait. Sets onTime accordingly.
void PaceFrame(FramePacer& pacer, Clock& clock);

// Period and skipLateWait for 16 or 30 frames per second, as start-up sets them.
void SetFramePeriod(FramePacer& pacer, int framesPerSecond);

}  // namespace tavok
