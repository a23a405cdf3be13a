/*
 * Compares the music time with the wake-up marks and restarts the first due thread, so marks due
 * together fire over successive calls.
 */
#include "script/music_wakeups.h"

#include "engine/engine_context.h"

namespace tavok {

bool ConsumeMusicWakeup(EngineContext& ctx, int32_t tenths) {
  for (MusicWakeup& w : ctx.script.musicWakeups) {
    if (!w.active || w.time > tenths) continue;
    w.active = 0;
    ctx.messageActive = 0;
    // A record without a thread is still used up.
    if (w.thread) {
      w.thread->running = 1;
      w.thread->waiting = 0;
      w.thread->cursor = w.offset;
    }
    return true;
  }
  return false;
}

}  // namespace tavok
