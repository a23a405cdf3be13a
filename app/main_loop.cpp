/*
 * Alternates between window events and ticks until something ends the run. Waiting events are
 * dispatched one at a time before the next tick starts, and after each tick come its timing, its
 * frame dump and the end checks, in that order.
 */
#include "app/main_loop.h"

#include <cstdio>

#include "app/frame_dump.h"
#include "app/frame_stats.h"
#include "app/tick.h"
#include "common/log.h"
#include "app/app_state.h"
#include "engine/engine_context.h"
#include "platform/platform.h"

namespace tavok {

LoopEnd RunMainLoop(EngineContext& ctx, const LoopOptions& options) {
  Platform& platform = *ctx.platform;
  bool firstFrameTold = false;
  for (;;) {
    // Names the tick about to run, as the counter moves only once no event waits; it can therefore
    // be called several times with the same number.
    platform.BeforeTick(ctx.app->tickNumber + 1);
    if (platform.EventWaiting()) {
      if (!platform.DispatchEvent()) return LoopEnd::Quit;
      continue;
    }
    ctx.app->tickNumber += 1;
    const uint32_t tick = ctx.app->tickNumber;
    // Cleared so that an earlier tick's wait is not subtracted from this one.
    ctx.app->frameWaitMs = 0;
    const double tickStart = options.frameStats ? SteadyMs() : 0;
    int more = Tick(ctx);
    if (options.frameStats)
      options.frameStats->Add(SteadyMs() - tickStart - ctx.app->frameWaitMs, ctx.app->framePacer.periodMs);
    if (options.frameStats && ctx.app->presentedThisTick && !firstFrameTold) {
      // Said the moment it happens (stderr is unbuffered), so a caller
      // timing the whole process sees when start-up was over.
      std::fprintf(stderr, "%s\n", FirstFrameLine(tick, SteadyMs() - options.startMs).c_str());
      firstFrameTold = true;
    }
    if (!options.dumpDir.empty()) {
      // A listed tick is written even if it presented nothing.
      bool wanted = options.dumpAt.empty() ? ctx.app->presentedThisTick : options.dumpAt.count(tick) != 0;
      if (wanted && !WriteFrameDump(options.dumpDir, tick, platform)) return LoopEnd::DumpFailed;
    }
    // Tested after the dump, so the last tick's frame is still written.
    if (!more) return LoopEnd::TickEnded;
    if (options.maxFrames && tick >= options.maxFrames) return LoopEnd::MaxFrames;
  }
}

}  // namespace tavok
