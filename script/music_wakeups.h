#pragma once
// Music wake-ups: threads resumed when the music play time reaches a mark.
#include <cstdint>

namespace tavok {

struct EngineContext;

// Tick step: consumes the first active record (in order 1..50) whose time is
// at most tenths (music play time / 100 ms; 0 without music): it becomes
// inactive, messageActive is cleared and its thread runs from the record's
// offset, not waiting. At most one record per frame. True if one was consumed.
bool ConsumeMusicWakeup(EngineContext& ctx, int32_t tenths);

}  // namespace tavok
