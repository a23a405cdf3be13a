#include "ui/hooks/hook_wiring.h"

#include "engine/engine_context.h"
#include "script/command_groups.h"
#include "script/dispatcher.h"
#include "script/hooks/hook_commands.h"
#include "script/hooks/hook_registry.h"

namespace tavok {
namespace {

void TriggerSkipButton(EngineContext& ctx) { SetRoleTrigger(ctx, kRoleSkip, 1); }

// A new game script keeps the auto and skip buttons showing the mode that is on.
void RearmAutoSkipButtons(EngineContext& ctx) {
  if (ctx.modes.autoMode) SetRoleTrigger(ctx, kRoleAuto, 1);
  if (ctx.modes.skipMode) SetRoleTrigger(ctx, kRoleSkip, 1);
}

// Forced auto mode puts the auto and skip buttons back to their resting look.
void RunRoleLeaveRoutine(EngineContext& ctx, int role) {
  const int layer = RoleLayer(ctx, role);
  if (layer < 0) return;
  HookRecord& h = HookOf(ctx.hooks, layer);
  if (!h.leaveEntry) return;
  StartThreadAt(h.LeaveThread(), h.leaveEntry);
  RunThread(ctx, h.LeaveThread(), 0);
}

void ShowRoleLayer(EngineContext& ctx, int role, int visible) {
  const int layer = RoleLayer(ctx, role);
  if (layer < 0) return;
  LayerSlot& s = ctx.display.layers[size_t(layer)];
  s.visibleSet = 1;
  s.visible = visible ? 1 : 0;
}

}  // namespace

void InstallEventHooks(EngineContext& ctx) {
  InstallCommandRows(ctx, 4, kHookRowGroup);
  ctx.services.eventHooks.clearLayerHook = &ClearHook;
  ctx.services.eventHooks.triggerSkipHook = &TriggerSkipButton;
  ctx.services.eventHooks.rearmAutoSkipHooks = &RearmAutoSkipButtons;
  ctx.services.eventHooks.runHookRoleLeaveRoutine = &RunRoleLeaveRoutine;
  ctx.services.eventHooks.setHookRoleTrigger = &SetRoleTrigger;
  ctx.services.eventHooks.clearHookRole = &ClearRoleHook;
  ctx.services.eventHooks.setHookRoleLayerVisible = &ShowRoleLayer;
}

}  // namespace tavok
