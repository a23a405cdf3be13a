// Where the flow commands' views live in the engine, and the group's entry
// point: the one file of the group that sees the whole context.
#include "script/flow_command_view.h"

#include "engine/engine_context.h"
#include "script/loader.h"
#include "script/parallel_slots.h"

namespace tavok {

VariableBanks VariablesOf(EngineContext& ctx) { return {ctx.script.sceneVars, ctx.systemData.globalVars}; }

FlowCommandView FlowViewOf(EngineContext& ctx) {
  return {ctx.modes, ctx.systemData, ctx.script.threads[kSceneThread], {ctx.services, ctx}};
}

FlowScriptView FlowScriptViewOf(EngineContext& ctx) { return {FlowViewOf(ctx), ctx.script, {ctx}}; }

FlowSaveView FlowSaveViewOf(EngineContext& ctx) {
  return {ctx.modes,
          ctx.script.slotPage,
          ctx.script.pendingSaveName,
          ctx.systemData.lastSavePage,
          ctx.systemData.lastSaveSlot,
          {ctx.services, ctx}};
}

int RunFlowCommand(EngineContext& ctx, ScriptThread& t, int slot) { return RunCommandRows(ctx, t, slot, kFlowRowGroup); }

const CommandRowGroup kFlowRowGroup{&RunFlowCommand, &kFlowCommandRows, "flow", &ScriptState::flowCommands};

}  // namespace tavok
