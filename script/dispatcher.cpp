// One turn of one script thread: wait checks, then commands until a wait,
// a stop or a failure.
#include "script/dispatcher.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/trace.h"

namespace tavok {
namespace {

// A turn ends at a wait, so a script that loops without one ("L: jump L", or
// "L: wait 100; jump L" in a thread run to completion, which drops its waits)
// would never give control back and the frame would never end. Past this many
// commands in one turn the thread is stopped instead of hanging; real scripts
// run a few dozen commands per turn.
constexpr uint32_t kTurnCommandLimit = 1u << 22;

// Returns true while the thread must keep waiting this turn.
bool KeepsWaiting(EngineContext& ctx, ScriptThread& t) {
  VmHooks& hooks = ctx.script.hooks;
  if (t.waiting) {
    if (t.waitFrames > 0) {
      if (t.clickSkipsWait && ctx.input.leftDown) {
        t.clickSkipsWait = 0;  // the latch itself stays set for others
        t.waitFrames = 0;
      } else {
        --t.waitFrames;
        return true;
      }
    }
    if (t.waitLayer > 0) {
      const bool hurry = ctx.modes.skipMode || ctx.systemData.screenEffect == 2 || ctx.modes.jumpToUnread ||
                         ctx.modes.instantRun;
      if (hurry && hooks.finishLayerCellAnim) hooks.finishLayerCellAnim(ctx, t.waitLayer);
      if (hooks.layerCellAnimActive && hooks.layerCellAnimActive(ctx, t.waitLayer)) return true;
      t.waitLayer = 0;
    }
  }
  if (t.waitSoundChannel > 0) {
    const int channel = t.waitSoundChannel;
    if (!ctx.modes.jumpToUnread && !ctx.modes.fastForward && !ctx.modes.skipMode) {
      if (hooks.soundChannelPlaying && hooks.soundChannelPlaying(ctx, channel)) return true;
    } else if (channel <= 8 && hooks.stopSoundChannel) {
      hooks.stopSoundChannel(ctx, channel);
    }
    if (hooks.clearChannelLoopMark) hooks.clearChannelLoopMark(ctx, channel);
    t.waitSoundChannel = 0;
  }
  return false;
}

}  // namespace

int RunThread(EngineContext& ctx, ScriptThread& t, int slot) {
  if (KeepsWaiting(ctx, t)) return 1;
  t.waiting = 0;
  if (!t.running) return 1;
  const bool tracing = log::Enabled(log::Level::Trace);
  uint32_t commands = 0;
  while (t.running && !t.waiting) {
    if (++commands > kTurnCommandLimit) {
      t.running = 0;
      TV_WARN("vm", "%s stopped at %06x: no wait or end after %u commands in one turn%s", t.traceName, t.cursor,
              kTurnCommandLimit, ctx.modes.instantRun ? " (run to completion)" : "");
      break;
    }
    if (t.cursor >= t.codeSize) {
      t.running = 0;
      TraceStop(t, t.cursor, "end of code");
      break;
    }
    const uint32_t at = t.cursor;
    if (tracing) TraceCommand(t, at);
    const uint8_t group = t.Bytes()[t.cursor++];
    GroupHandler handler = group < kGroupCount ? ctx.script.groupHandlers[group] : nullptr;
    if (!handler) {
      t.running = 0;
      TraceStop(t, at, group < kGroupCount ? "command group not built yet" : "unknown command group");
    } else if (!handler(ctx, t, slot)) {
      t.running = 0;
      TraceStop(t, at, t.Overran() ? "command cut off by the end of the code" : "command failed");
      break;
    } else if (!t.running) {
      TraceStop(t, at, "ended by its command");
    }
    if (t.cursor > t.codeSize) {
      t.running = 0;
      TraceStop(t, at, "command cut off by the end of the code");
    }
  }
  return 1;
}

void RunThreadToEnd(EngineContext& ctx, ScriptThread& t, int slot) {
  const int32_t saved = ctx.modes.instantRun;
  ctx.modes.instantRun = 1;
  while (t.running) RunThread(ctx, t, slot);
  ctx.modes.instantRun = saved;
}

}  // namespace tavok
