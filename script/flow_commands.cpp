// Group 0: assignments, jumps, calls, waits, end, parallel slots, mode and
// scene changes.
#include "script/flow_commands.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/loader.h"
#include "script/operands.h"
#include "script/flow_save_commands.h"
#include "script/parallel_slots.h"

namespace tavok {
namespace {

int FramesFor(const EngineContext& ctx, int32_t ms) {
  const int fps = ctx.modes.framesPerSecond > 0 ? ctx.modes.framesPerSecond : 30;
  return ms / (1000 / fps);
}

// Waits are not kept while a thread runs to its end, nor by the scene thread
// while skipping or with screen effects cut.
bool DropsWaits(const EngineContext& ctx, const ScriptThread& t) {
  if (ctx.modes.instantRun) return true;
  return IsSceneThread(ctx, t) && (ctx.modes.skipMode || ctx.systemData.screenEffect == 2);
}

int Fail(const ScriptThread& t, const char* what, int32_t value) {
  TV_DEBUG("vm", "%s @%06x: %s (%d)", t.traceName, t.cursor, what, value);
  return 0;
}

int Call(ScriptThread& t, int32_t label) {
  if (label < 1 || label > kLabelCount) return Fail(t, "call to a label outside 1..2048", label);
  t.returnStack[size_t(t.returnCount)] = t.cursor;  // the offset after the whole command
  ++t.returnCount;
  t.cursor = t.labels[size_t(label - 1)];
  return 1;
}

int Return(ScriptThread& t) {
  if (t.returnCount < 1 || t.returnCount > kReturnDepth)
    return Fail(t, "return with no stored offset", t.returnCount);
  uint32_t& slot = t.returnStack[size_t(t.returnCount - 1)];
  if (slot == 0) return Fail(t, "return to offset 0", 0);
  t.cursor = slot;
  slot = 0;
  --t.returnCount;
  return 1;
}

// 0: bank, number, operation, value.
int Assign(EngineContext& ctx, ScriptThread& t) {
  const int bank = ReadByte(t);
  const int32_t number = ReadInt(t);
  const int op = ReadByte(t);
  const int32_t value = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  int32_t* var = VariableRef(ctx, bank, number);
  if (!var) return Fail(t, "assignment to a variable outside its bank", number);
  switch (op) {
    case 0: *var = value; return 1;
    case 1: *var = int32_t(uint32_t(*var) + uint32_t(value)); return 1;  // wraps as the CPU does
    case 2: *var = int32_t(uint32_t(*var) - uint32_t(value)); return 1;
    default: return Fail(t, "assignment operation above 2", op);
  }
}

// 1: a, comparison, b, action, label; every argument is read first.
int Conditional(EngineContext& ctx, ScriptThread& t) {
  const int32_t a = ReadOperand(t, ctx);
  const int cmp = ReadByte(t);
  const int32_t b = ReadOperand(t, ctx);
  const int action = ReadByte(t);
  const int32_t label = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  bool holds = false;
  switch (cmp) {
    case 0: holds = a == b; break;
    case 1: holds = a != b; break;
    case 2: holds = a < b; break;
    case 3: holds = a > b; break;
    default: return 1;
  }
  if (!holds) return 1;
  switch (action) {
    case 0: return JumpToLabel(t, label) ? 1 : Fail(t, "jump to a label outside 1..2048", label);
    case 1:
      if (t.returnCount < 0 || t.returnCount >= kReturnDepth)
        return Fail(t, "call with 8 offsets already stored", t.returnCount);
      return Call(t, label);
    case 2: return Return(t);
    default: return 1;
  }
}

// 2: label.
int Jump(EngineContext& ctx, ScriptThread& t) {
  const int32_t label = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  if (!JumpToLabel(t, label)) return Fail(t, "jump to a label outside 1..2048", label);
  if (IsSceneThread(ctx, t)) {
    if (ctx.script.hooks.clearSaveSummary) ctx.script.hooks.clearSaveSummary(ctx);
    ResumeSkipAfterScene(ctx);
  }
  return 1;
}

// 3: label; the depth is checked before the label is read.
int CallCommand(EngineContext& ctx, ScriptThread& t) {
  if (t.returnCount < 0 || t.returnCount >= kReturnDepth)
    return Fail(t, "call with 8 offsets already stored", t.returnCount);
  const int32_t label = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  return Call(t, label);
}

int ReturnCommand(EngineContext&, ScriptThread& t) { return Return(t); }

// 5: milliseconds, click-skips.
int WaitTime(EngineContext& ctx, ScriptThread& t) {
  const int32_t ms = ReadOperand(t, ctx);
  const int click = ReadByte(t);
  if (t.Overran()) return 0;
  t.waiting = 1;
  t.waitFrames = FramesFor(ctx, ms);
  t.clickSkipsWait = click;
  if (DropsWaits(ctx, t)) t.waiting = 0;  // waitFrames keeps its value
  return 1;
}

// 6: end. The scene thread stays on this command, so it ends again if restarted.
int End(EngineContext& ctx, ScriptThread& t) {
  t.running = 0;
  if (IsSceneThread(ctx, t)) t.cursor -= 2;
  return 1;
}

// 7: mode.
int ChangeMode(EngineContext& ctx, ScriptThread& t) {
  const int mode = ReadByte(t);
  if (t.Overran()) return 0;
  if (mode == 2 && ctx.script.backlogMode) {
    ctx.script.backlogClosePending = 1;  // the in-window backlog closes first
    return 1;
  }
  if (mode == 100 && ctx.modes.screenReturnMode != 0)
    ctx.script.hooks.enterMode(ctx, ctx.modes.screenReturnMode, 0);
  else
    ctx.script.hooks.enterMode(ctx, mode, 0);
  return 1;
}

// 8: scene script name. T7 may replace its own code here: nothing of the old
// buffer is read after the load.
int LoadScene(EngineContext& ctx, ScriptThread& t) {
  ScriptState& s = ctx.script;
  ScriptName name{};
  ReadString(name, t);
  if (t.Overran()) return 0;
  s.scriptNames[kSceneThread] = name;
  if (!LoadScript(ctx, name.data(), s.threads[kSceneThread]))
    return Fail(t, "scene script cannot be loaded", 0);
  if (s.hooks.clearSaveSummary) s.hooks.clearSaveSummary(ctx);
  t.waiting = 1;
  ResumeSkipAfterScene(ctx);
  return 1;
}

int Quit(EngineContext& ctx, ScriptThread&) {
  ctx.modes.engineState = kModeQuit;
  return 1;
}

// 12: hide the message window while a message shows (the text subsystem hides it).
int HideMessageWindow(EngineContext& ctx, ScriptThread& t) {
  if (!ctx.script.hooks.hideMessageWindow) {
    TV_DEBUG("vm", "%s: flow command 12 not built yet", t.traceName);
    return 0;
  }
  if (ctx.modes.engineState == kModeGame && ctx.modes.messageActive) ctx.script.hooks.hideMessageWindow(ctx);
  return 1;
}

int FrameSkip(EngineContext& ctx, ScriptThread& t) {
  const int allowed = ReadByte(t);
  if (t.Overran()) return 0;
  ctx.modes.frameSkipAllowed = allowed;
  return 1;
}

// 23: wait for a layer's cell animation (the display answers whether it runs).
int WaitLayer(EngineContext& ctx, ScriptThread& t) {
  const int32_t layer = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  if (!ctx.script.hooks.layerCellAnimActive) {
    TV_DEBUG("vm", "%s: flow command 23 not built yet", t.traceName);
    return 0;
  }
  if (layer < 1 || layer > kLayerCount) return Fail(t, "layer outside 1..310", layer);
  t.waiting = 1;
  t.waitLayer = layer;
  if (DropsWaits(ctx, t)) t.waiting = 0;
  return 1;
}

// 32: slot, entry, loop, step-always.
int ParallelSlotCommand(EngineContext& ctx, ScriptThread& t) {
  const int32_t slot = ReadOperand(t, ctx);
  const int32_t entry = ReadOperand(t, ctx);
  const int loop = ReadByte(t);
  const int stepAlways = ReadByte(t);
  if (t.Overran()) return 0;
  if (!StartParallelSlot(ctx, slot, entry, loop, stepAlways)) return Fail(t, "slot outside 1..8", slot);
  return 1;
}

int Nothing(EngineContext&, ScriptThread&) { return 1; }

// 10: open a system-menu routine; 11: close the system menu and resume.
int OpenSystemMenuCommand(EngineContext& ctx, ScriptThread& t) {
  const int routine = ReadByte(t);
  if (t.Overran()) return 0;
  ctx.script.hooks.openSystemMenu(ctx, routine);
  return 1;
}

int CloseSystemMenuCommand(EngineContext& ctx, ScriptThread&) {
  ctx.script.hooks.closeSystemMenu(ctx, 1);
  return 1;
}

// 51: jump when the last additional archive could not be opened.
int JumpIfArchiveFailed(EngineContext& ctx, ScriptThread& t) {
  const int32_t label = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  if (label < 1 || label > kLabelCount) return Fail(t, "label outside 1..2048", label);
  if (ctx.script.config.archiveOpenFailed) {
    ctx.script.config.archiveOpenFailed = 0;
    t.cursor = t.labels[size_t(label - 1)];
  }
  return 1;
}

int RightClickLabel(EngineContext& ctx, ScriptThread& t) {
  const int32_t label = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  ctx.script.rightClickLabel = label;
  return 1;
}

// 53: wait for a click (in auto mode, one second instead).
int WaitClick(EngineContext& ctx, ScriptThread& t) {
  t.waiting = 1;
  if (ctx.modes.autoMode)
    t.waitFrames = FramesFor(ctx, 1000);
  else
    t.waitClick = 1;
  return 1;
}

// 54: skip barrier; the thread waits one turn.
int SkipBarrier(EngineContext& ctx, ScriptThread& t) {
  const int barrier = ReadByte(t);
  if (t.Overran()) return 0;
  ctx.modes.skipBarrier = barrier;
  ctx.modes.fastForward = 0;
  ctx.modes.clickHoldFrames = 0;
  t.waiting = 1;
  return 1;
}

// Commands whose subsystems come later: their operands are read exactly, then
// the thread stops with a line saying so.
int NotBuilt(ScriptThread& t, int subop) {
  if (t.Overran()) return 0;
  TV_DEBUG("vm", "%s: flow command %d not built yet", t.traceName, subop);
  return 0;
}
template <int Subop>
int NotBuiltNoArgs(EngineContext&, ScriptThread& t) { return NotBuilt(t, Subop); }
int ForcedAuto(EngineContext& ctx, ScriptThread& t) {
  ReadByte(t);
  ReadOperand(t, ctx);
  ReadOperand(t, ctx);
  return NotBuilt(t, 55);
}

}  // namespace

bool IsSceneThread(const EngineContext& ctx, const ScriptThread& t) {
  return &t == &ctx.script.threads[kSceneThread];
}

int JumpToLabel(ScriptThread& t, int32_t label) {
  if (label < 1 || label > kLabelCount) return 0;
  t.cursor = t.labels[size_t(label - 1)];
  return 1;
}

void ResumeSkipAfterScene(EngineContext& ctx) {
  if (!ctx.modes.resumeSkipAfterScene) return;
  ctx.modes.resumeSkipAfterScene = 0;
  if (!ctx.systemData.skipAfterChoice) return;
  ctx.modes.skipMode = 1;
  if (ctx.script.hooks.triggerSkipHook) ctx.script.hooks.triggerSkipHook(ctx);
}

std::array<FlowCommand, 256> DefaultFlowCommands() {
  std::array<FlowCommand, 256> t{};
  t[0] = &Assign;
  t[1] = &Conditional;
  t[2] = &Jump;
  t[3] = &CallCommand;
  t[4] = &ReturnCommand;
  t[5] = &WaitTime;
  t[6] = &End;
  t[7] = &ChangeMode;
  t[8] = &LoadScene;
  t[9] = &Quit;
  t[10] = &OpenSystemMenuCommand;
  t[11] = &CloseSystemMenuCommand;
  t[12] = &HideMessageWindow;
  t[13] = &NotBuiltNoArgs<13>;
  t[14] = &NotBuiltNoArgs<14>;
  t[15] = &NotBuiltNoArgs<15>;
  t[22] = &FrameSkip;
  t[23] = &WaitLayer;
  t[32] = &ParallelSlotCommand;
  t[48] = &NotBuiltNoArgs<48>;
  t[49] = &Nothing;
  t[51] = &JumpIfArchiveFailed;
  t[52] = &RightClickLabel;
  t[53] = &WaitClick;
  t[54] = &SkipBarrier;
  t[55] = &ForcedAuto;
  InstallSaveFlowCommands(t);
  return t;
}

int RunFlowCommand(EngineContext& ctx, ScriptThread& t, int) {
  const uint8_t subop = ReadByte(t);
  if (t.Overran()) return 0;
  FlowCommand command = ctx.script.flowCommands[subop];
  if (!command) {
    TV_DEBUG("vm", "%s @%06x: undefined flow command %u", t.traceName, t.cursor - 2, subop);
    return 0;
  }
  return command(ctx, t);
}

}  // namespace tavok
