// Event hook records: registration, save restore and the resets.
#include "script/hooks/hook_registry.h"

#include "common/log.h"
#include "engine/engine_context.h"

namespace tavok {
namespace {

bool ValidLayerIndex(int layerIndex) { return layerIndex >= 0 && layerIndex < kHookCount; }

// A routine thread is a copy of its owner (sharing its code and labels) with a
// log name of its own. It stays stopped until the pass starts it at its entry:
// the copy must never go on with the owner's script after the hook command.
void CopyRoutineThread(ScriptThread& routine, const ScriptThread& owner, const char* name) {
  // The assignment replaces everything an earlier registration left in the routine thread. The
  // name and the stopped flag must be set after it, or the copy would carry the owner's name and
  // its running state.
  routine = owner;
  routine.traceName = name;
  routine.running = 0;
}

}  // namespace

// Only the fields of the given kind are replaced, so a layer gathers its handlers over several
// calls. An unknown kind returns before the hook is enabled.
void RegisterHookHandler(HookState& hooks, int layerIndex, int kind, ScriptThread& owner, uint32_t offset) {
  if (!ValidLayerIndex(layerIndex)) return;
  HookRecord& h = HookOf(hooks, layerIndex);
  switch (kind) {
    case kHookLeave:
      CopyRoutineThread(h.LeaveThread(), owner, "hook leave");
      h.leaveEntry = offset;
      break;
    case kHookOver:
      CopyRoutineThread(h.OverThread(), owner, "hook over");
      h.overEntry = offset;
      break;
    case kHookClick:
      // This keeps a pointer to the owner, not a copy, so the thread must stay at its address for
      // as long as the record names it.
      h.clickOwner = &owner;
      h.clickOffset = offset;
      break;
    case kHookTrigger:
      CopyRoutineThread(h.TriggerThread(), owner, "hook trigger");
      h.triggerEntry = offset;
      break;
    case kHookPress:
      h.pressOwner = &owner;
      h.pressOffset = offset;
      break;
    default:
      return;
  }
  h.enabled = 1;
}

void RegisterHook(EngineContext& ctx, int layerIndex, const SavedHookOffsets& offsets) {
  if (!ValidLayerIndex(layerIndex)) return;
  ScriptThread& scene = Thread(ctx.script, kSceneThread);
  // All four kinds are registered even where the stored offset is 0. The hook therefore ends up
  // enabled with the scene thread as click owner, and the zero offset alone marks a handler as
  // absent. The press handler has no place in the saved offsets and is not touched.
  for (int kind = kHookLeave; kind <= kHookTrigger; ++kind)
    RegisterHookHandler(ctx.hooks, layerIndex, kind, scene, offsets[size_t(kind)]);
}

bool HookSaveable(const EngineContext& ctx, int layerIndex) {
  if (!ValidLayerIndex(layerIndex)) return false;
  return ctx.hooks.records[size_t(layerIndex)].enabled && ctx.display.layers[size_t(layerIndex)].group == 1;
}

SavedHookOffsets SavedOffsetsOf(const EngineContext& ctx, int layerIndex) {
  if (!ValidLayerIndex(layerIndex)) return {};
  const HookRecord& h = ctx.hooks.records[size_t(layerIndex)];
  // The order must match the HookKind values 0 to 3, because RegisterHook uses the kind as the
  // index into this array.
  return {h.leaveEntry, h.overEntry, h.clickOffset, h.triggerEntry};
}

void ClearHook(EngineContext& ctx, int layerIndex) {
  if (!ValidLayerIndex(layerIndex)) return;
  HookOf(ctx.hooks, layerIndex).Reset();
}

void ClearAllHooks(EngineContext& ctx) {
  for (HookRecord& h : ctx.hooks.records) h.Reset();
}

void ResetHookStates(EngineContext& ctx) {
  for (HookRecord& h : ctx.hooks.records) h.state = kHookIdle;
}

int RoleLayer(const EngineContext& ctx, int role) {
  if (role < 0 || role >= kHookRoleCount) return -1;
  const int32_t layer = ctx.hooks.roles[size_t(role)];
  // The stored value is checked as well as the role number: role 6 starts at -1 and so yields -1
  // until a script gives it a layer.
  return ValidLayerIndex(layer) ? layer : -1;
}

void SetRoleTrigger(EngineContext& ctx, int role, int trigger) {
  const int layer = RoleLayer(ctx, role);
  if (layer < 0) {
    TV_DEBUG("hooks", "role %d names no layer; trigger %d dropped", role, trigger);
    return;
  }
  HookRecord& h = HookOf(ctx.hooks, layer);
  h.trigger = trigger;
  // Clearing a trigger also forgets which routine ran last, as the script's own trigger command
  // does with value 0.
  if (!trigger) h.state = kHookIdle;
}

void ClearRoleHook(EngineContext& ctx, int role) { SetRoleTrigger(ctx, role, 0); }

}  // namespace tavok
