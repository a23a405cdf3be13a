// Group 0: assignments, jumps, calls, waits, end, parallel slots, mode and
// scene changes.
#include "script/flow_commands.h"

#include "common/log.h"
#include "script/command_checks.h"
#include "script/command_rows.h"
#include "script/flow_command_view.h"
#include "script/flow_save_commands.h"

namespace tavok {
namespace {

// Waits are not kept while a thread runs to its end, nor by the scene thread
// while skipping or with screen effects cut.
bool DropsWaits(const FlowCommandView& v, const ScriptThread& t) {
  if (v.modes.instantRun) return true;
  return v.IsScene(t) && (v.modes.skipMode || v.settings.screenEffect == 2);
}

// After a scene jump or load: skip mode comes back if the last scene ended
// while skipping and skipping after choices is on.
void ResumeSkipAfterScene(const FlowCommandView& v) {
  if (!v.modes.resumeSkipAfterScene) return;
  v.modes.resumeSkipAfterScene = 0;
  if (!v.settings.skipAfterChoice) return;
  v.modes.skipMode = 1;
  v.link.services.eventHooks.triggerSkipHook(v.link.engine);
}

using FlowCall = ViewCall<FlowCommandView>;
using ScriptCall = ViewCall<FlowScriptView>;

constexpr CommandRefusal Fail{"vm", "flow"};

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
int Assign(ViewCall<VariableBanks>& c) {
  ScriptThread& t = c.t;
  const auto [bank, number, op, value] = c.in.Read<"bibn">();
  if (c.in.Overran()) return 0;
  int32_t* var = c.state.Find(bank, number);
  if (!var) return Fail(t, "assignment to a variable outside its bank", number);
  switch (op) {
    case 0: *var = value; return 1;
    case 1: *var = int32_t(uint32_t(*var) + uint32_t(value)); return 1;  // wraps as the CPU does
    case 2: *var = int32_t(uint32_t(*var) - uint32_t(value)); return 1;
    default: return Fail(t, "assignment operation above 2", op);
  }
}

// 1: a, comparison, b, action, label; every argument is read first.
int Conditional(CommandCall& c) {
  ScriptThread& t = c.t;
  const auto [a, cmp, b, action, label] = c.in.Read<"nbnbl">();
  if (c.in.Overran()) return 0;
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
int Jump(FlowCall& c) {
  const FlowCommandView& v = c.state;
  ScriptThread& t = c.t;
  const int32_t label = c.in.Number();
  if (c.in.Overran()) return 0;
  if (!JumpToLabel(t, label)) return Fail(t, "jump to a label outside 1..2048", label);
  if (v.IsScene(t)) {
    v.link.services.save.clearSaveSummary(v.link.engine);
    ResumeSkipAfterScene(v);
  }
  return 1;
}

// 3: label; the depth is checked before the label is read.
int CallCommand(CommandCall& c) {
  ScriptThread& t = c.t;
  if (t.returnCount < 0 || t.returnCount >= kReturnDepth)
    return Fail(t, "call with 8 offsets already stored", t.returnCount);
  const int32_t label = c.in.Number();
  if (c.in.Overran()) return 0;
  return Call(t, label);
}

int ReturnCommand(CommandCall& c) { return Return(c.t); }

// 5: milliseconds, click-skips.
int WaitTime(FlowCall& c) {
  ScriptThread& t = c.t;
  const int32_t ms = c.in.Number();
  const int click = c.in.Byte();
  if (c.in.Overran()) return 0;
  t.waiting = 1;
  t.waitFrames = c.state.modes.FramesFor(ms);
  t.clickSkipsWait = click;
  if (DropsWaits(c.state, t)) t.waiting = 0;  // waitFrames keeps its value
  return 1;
}

// 6: end. The scene thread stays on this command, so it ends again if restarted.
int End(FlowCall& c) {
  ScriptThread& t = c.t;
  t.running = 0;
  if (c.state.IsScene(t)) t.cursor -= 2;
  return 1;
}

// 7: mode.
int ChangeMode(ScriptCall& c) {
  ScriptState& s = c.state.script;
  const FlowCommandView& v = c.state.flow;
  const int mode = c.in.Byte();
  if (c.in.Overran()) return 0;
  if (mode == 2 && s.backlogMode) {
    s.backlogClosePending = 1;  // the in-window backlog closes first
    return 1;
  }
  if (mode == 100 && v.modes.screenReturnMode != 0)
    v.link.services.modes.enterMode(v.link.engine, v.modes.screenReturnMode, 0);
  else
    v.link.services.modes.enterMode(v.link.engine, mode, 0);
  return 1;
}

// 8: scene script name. T7 may replace its own code here: nothing of the old
// buffer is read after the load.
int LoadScene(ScriptCall& c) {
  ScriptThread& t = c.t;
  ScriptState& s = c.state.script;
  const FlowCommandView& v = c.state.flow;
  ScriptName name{};
  c.in.String(name);
  if (c.in.Overran()) return 0;
  s.scriptNames[kSceneThread] = name;
  if (!c.state.runner.Load(name.data(), s.threads[kSceneThread]))
    return Fail(t, "scene script cannot be loaded", 0);
  v.link.services.save.clearSaveSummary(v.link.engine);
  t.waiting = 1;
  ResumeSkipAfterScene(v);
  return 1;
}

int Quit(FlowCall& c) {
  c.state.modes.engineState = kModeQuit;
  return 1;
}

// 12: hide the message window while a message shows (the text subsystem hides it).
int HideMessageWindow(FlowCall& c) {
  const FlowCommandView& v = c.state;
  if (v.modes.engineState == kModeGame && v.modes.messageActive) v.link.services.text.hideMessageWindow(v.link.engine);
  return 1;
}

// 15: the text settings; the dialog runs modally, so the thread goes on after it.
int OpenTextSettingsCommand(FlowCall& c) {
  c.state.link.services.app.openSettingsPage(c.state.link.engine, 0);
  return 1;
}

int FrameSkip(FlowCall& c) {
  const int allowed = c.in.Byte();
  if (c.in.Overran()) return 0;
  c.state.modes.frameSkipAllowed = allowed;
  return 1;
}

// 23: wait for a layer's cell animation (the display answers whether it runs).
int WaitLayer(FlowCall& c) {
  ScriptThread& t = c.t;
  const int32_t layer = c.in.Number();
  if (c.in.Overran()) return 0;
  if (layer < 1 || layer > kLayerCount) return Fail(t, "layer outside 1..310", layer);
  t.waiting = 1;
  t.waitLayer = layer;
  if (DropsWaits(c.state, t)) t.waiting = 0;
  return 1;
}

// 32: slot, entry, loop, step-always.
int ParallelSlotCommand(ScriptCall& c) {
  ScriptThread& t = c.t;
  const int32_t slot = c.in.Number();
  const int32_t entry = c.in.Number();
  const int loop = c.in.Byte();
  const int stepAlways = c.in.Byte();
  if (c.in.Overran()) return 0;
  if (!c.state.runner.StartSlot(slot, entry, loop, stepAlways)) return Fail(t, "slot outside 1..8", slot);
  return 1;
}

int Nothing(CommandCall&) { return 1; }

// 10: open a system-menu routine; 11: close the system menu and resume.
int OpenSystemMenuCommand(FlowCall& c) {
  const int routine = c.in.Byte();
  if (c.in.Overran()) return 0;
  c.state.link.services.modes.openSystemMenu(c.state.link.engine, routine);
  return 1;
}

int CloseSystemMenuCommand(FlowCall& c) {
  c.state.link.services.modes.closeSystemMenu(c.state.link.engine, 1);
  return 1;
}

// 51: jump when the last additional archive could not be opened.
int JumpIfArchiveFailed(ScriptCall& c) {
  ScriptThread& t = c.t;
  ScriptConfig& config = c.state.script.config;
  const int32_t label = c.in.Number();
  if (c.in.Overran()) return 0;
  if (label < 1 || label > kLabelCount) return Fail(t, "label outside 1..2048", label);
  if (config.archiveOpenFailed) {
    config.archiveOpenFailed = 0;
    t.cursor = t.labels[size_t(label - 1)];
  }
  return 1;
}

int RightClickLabel(ScriptCall& c) {
  const int32_t label = c.in.Number();
  if (c.in.Overran()) return 0;
  c.state.script.rightClickLabel = label;
  return 1;
}

// 53: wait for a click (in auto mode, one second instead).
int WaitClick(FlowCall& c) {
  const ModeFlags& modes = c.state.modes;
  ScriptThread& t = c.t;
  t.waiting = 1;
  if (modes.autoMode)
    t.waitFrames = modes.FramesFor(1000);
  else
    t.waitClick = 1;
  return 1;
}

// 54: skip barrier; the thread waits one turn.
int SkipBarrier(FlowCall& c) {
  ModeFlags& modes = c.state.modes;
  ScriptThread& t = c.t;
  const int barrier = c.in.Byte();
  if (c.in.Overran()) return 0;
  modes.skipBarrier = barrier;
  modes.fastForward = 0;
  modes.clickHoldFrames = 0;
  t.waiting = 1;
  return 1;
}

// Commands whose subsystems come later: their operands are read exactly, then
// the thread stops with a line saying so.
int NotBuilt(CommandCall& c) {
  c.in.SkipRest();
  if (c.in.Overran()) return 0;
  TV_DEBUG("vm", "%s: flow command %d not built yet", c.t.traceName, c.sub);
  return 0;
}

// Each handler's view names the selector that binds it; a handler of the
// whole call (one touching its thread alone) needs none.
constexpr auto SelectorFor(int (*)(CommandCall&)) { return nullptr; }
constexpr auto SelectorFor(int (*)(ViewCall<VariableBanks>&)) { return &VariablesOf; }
constexpr auto SelectorFor(int (*)(FlowCall&)) { return &FlowViewOf; }
constexpr auto SelectorFor(int (*)(ScriptCall&)) { return &FlowScriptViewOf; }
constexpr auto SelectorFor(int (*)(SaveCall&)) { return &FlowSaveViewOf; }

constexpr CommandRow kRows[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) \
  {sub, mnemonic, signature, BindHandler<SelectorFor(&handler), &handler>()},
#include "script/commands/flow_commands.inc"
#undef TAVOK_COMMAND
};

}  // namespace

constexpr CommandRowIndex kFlowCommandRows = IndexRows(kRows, commands::kGroupFlow);

int HideMessageWindowCommand(CommandCall& c) { return CallWithState<&FlowViewOf, &HideMessageWindow>(c); }
int WaitLayerCommand(CommandCall& c) { return CallWithState<&FlowViewOf, &WaitLayer>(c); }

int JumpToLabel(ScriptThread& t, int32_t label) {
  if (label < 1 || label > kLabelCount) return 0;
  t.cursor = t.labels[size_t(label - 1)];
  return 1;
}

std::array<FlowCommand, 256> DefaultFlowCommands() {
  std::array<FlowCommand, 256> t{};
  for (const CommandRow& row : kRows) t[row.sub] = row.handler;
  return t;
}

}  // namespace tavok
