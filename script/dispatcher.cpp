// One turn of one script thread: wait checks, then commands until a wait,
// a stop or a failure.
#include "script/dispatcher.h"

#include <array>
#include <cstddef>

#include "common/log.h"
#include "common/quit_signal.h"
#include "engine/engine_context.h"
#include "script/command_rows.h"
#include "script/trace.h"

namespace tavok {
namespace {

// Every command's cost by group byte and sub-opcode: a row per group, and one
// row of plain costs shared by the group bytes that have no heavy commands,
// so the lookup in the loop is two loads and no compare.
using CostRow = std::array<uint16_t, 256>;
static_assert(kHeavyCommandCost <= 0xFFFF);
constexpr std::array<CostRow, kCostedGroups + 1> MakeCostRows() {
  std::array<CostRow, kCostedGroups + 1> rows{};
  for (int g = 0; g <= kCostedGroups; ++g)
    for (int s = 0; s < 256; ++s) rows[size_t(g)][size_t(s)] = uint16_t(CommandCost(uint8_t(g), uint8_t(s)));
  return rows;
}
constexpr std::array<CostRow, kCostedGroups + 1> kCostRows = MakeCostRows();
constexpr std::array<const uint16_t*, 256> MakeCostRowOfGroup() {
  std::array<const uint16_t*, 256> rowOf{};
  for (int g = 0; g < 256; ++g) rowOf[size_t(g)] = kCostRows[size_t(g < kCostedGroups ? g : kCostedGroups)].data();
  return rowOf;
}
constexpr std::array<const uint16_t*, 256> kCostRowOfGroup = MakeCostRowOfGroup();

// Returns true while the thread must keep waiting this turn.
bool KeepsWaiting(EngineContext& ctx, ScriptThread& t) {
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
      if (hurry) ctx.services.display.finishLayerCellAnim(ctx, t.waitLayer);
      if (ctx.services.display.layerCellAnimActive(ctx, t.waitLayer)) return true;
      t.waitLayer = 0;
    }
  }
  if (t.waitSoundChannel > 0) {
    const int channel = t.waitSoundChannel;
    if (!ctx.modes.jumpToUnread && !ctx.modes.fastForward && !ctx.modes.skipMode) {
      if (ctx.services.sound.soundChannelPlaying(ctx, channel)) return true;
    } else if (channel <= 8) {
      ctx.services.sound.stopSoundChannel(ctx, channel);
    }
    ctx.services.sound.clearChannelLoopMark(ctx, channel);
    t.waitSoundChannel = 0;
  }
  return false;
}

// A turn ends at a wait, so a script that loops without one ("L: jump L", or
// "L: wait 100; jump L" in a thread run to completion, which drops its waits)
// would never give control back and the frame would never end. Every command
// spends from the budget what it costs (command_cost.h), a turn at least 1;
// when the budget cannot pay for the next command the thread is stopped.
int RunTurn(EngineContext& ctx, ScriptThread& t, int slot, TurnBudget& budget) {
  if (budget.left == 0) {
    t.running = 0;
    TV_WARN("vm", "%s stopped at %06x: no wait or end within the work of one turn%s", t.traceName, t.cursor,
            ctx.modes.instantRun ? " (run to completion)" : "");
    return 1;
  }
  --budget.left;
  if (KeepsWaiting(ctx, t)) return 1;
  t.waiting = 0;
  if (!t.running) return 1;
  const bool tracing = log::Enabled(log::Level::Trace);
  uint32_t commands = 0;
  while (t.running && !t.waiting) {
    if (QuitSignalled()) {
      TV_DEBUG("vm", "%s: turn ended at %06x by a quit signal", t.traceName, t.cursor);
      break;
    }
    if (t.cursor >= t.codeSize) {
      t.running = 0;
      TraceStop(t, t.cursor, "end of code");
      break;
    }
    const uint32_t at = t.cursor;
    const uint8_t* code = t.code->data();  // a thread with a code size has its code (the loader sets both)
    const uint8_t group = code[at];
    // A row group still installed as such is run here: its index has the
    // command's cost, its row and handler. Any other group's handler is
    // called, and reads the sub-opcode itself.
    const GroupHandler handler = group < kGroupCount ? ctx.script.groupHandlers[group] : nullptr;
    const InstalledRows* rows = nullptr;
    uint8_t sub = 0;
    if (at + 1 < t.codeSize) {
      sub = code[at + 1];
      if (group < kGroupCount) {
        const InstalledRows& installed = ctx.script.groupRows[group];
        if (installed.group && installed.group->entry == handler) rows = &installed;
      }
    }
    // Spends the command's cost, or stops the thread when the budget cannot
    // pay it.
    const auto pay = [&](uint32_t cost) {
      if (cost > budget.left) {
        t.running = 0;
        TV_WARN("vm", "%s stopped at %06x: no wait or end after %u commands in one turn%s", t.traceName, at,
                commands, ctx.modes.instantRun ? " (run to completion)" : "");
        budget.left = 0;
        return false;
      }
      budget.left -= cost;
      ++commands;
      if (tracing) TraceCommand(t, at);
      t.cursor = at + 1;
      return true;
    };
    int done;
    if (rows) {
      const CommandRowIndex::Entry& entry = rows->group->index->bySub[sub];
      if (!pay(entry.cost)) break;
      done = RunCommandEntry(ctx, t, slot, entry, (*rows->handlers)[sub], sub, code, at + 1, rows->group->name);
    } else {
      if (!pay(kCostRowOfGroup[group][sub])) break;
      if (!handler) {
        t.running = 0;
        TraceStop(t, at, group < kGroupCount ? "command group not built yet" : "unknown command group");
        break;
      }
      done = handler(ctx, t, slot);
    }
    if (!done) {
      t.running = 0;
      TraceStop(t, at, t.Overran() ? "command cut off by the end of the code" : "command failed");
      break;
    }
    if (!t.running) TraceStop(t, at, "ended by its command");
    if (t.cursor > t.codeSize) {
      t.running = 0;
      TraceStop(t, at, "command cut off by the end of the code");
    }
  }
  return 1;
}

}  // namespace

int RunThread(EngineContext& ctx, ScriptThread& t, int slot, TurnBudget& budget) {
  TurnBudget*& active = ctx.script.activeBudget;
  TurnBudget* outer = active;
  if (!outer) {
    active = &budget;
    RunTurn(ctx, t, slot, budget);
    active = nullptr;
    return 1;
  }
  // A nested turn may spend half of what the outer one has left, so a mode
  // script that loops for ever is stopped without stopping the script that
  // ran it, and the work of both together stays within the one budget.
  TurnBudget nested{outer->left / 2};
  const uint32_t granted = nested.left;
  active = &nested;
  RunTurn(ctx, t, slot, nested);
  active = outer;
  outer->left -= granted - nested.left;
  return 1;
}

int RunThread(EngineContext& ctx, ScriptThread& t, int slot) {
  TurnBudget own;
  return RunThread(ctx, t, slot, own);
}

void RunThreadToEnd(EngineContext& ctx, ScriptThread& t, int slot) {
  const int32_t saved = ctx.modes.instantRun;
  ctx.modes.instantRun = 1;
  TurnBudget budget;
  while (t.running && !QuitSignalled()) RunThread(ctx, t, slot, budget);
  ctx.modes.instantRun = saved;
}

}  // namespace tavok
