#pragma once
// Setting up and clearing event hooks: what the hook commands, the layer
// loads, the mode changes and restoring a saved game do to the hook records.
#include <array>
#include <cstdint>

#include "script/hook_state.h"

namespace tavok {

struct EngineContext;

// The handler offsets a saved game keeps per hook: leave, over, click and
// trigger (kinds 0..3), 0 where a handler is not registered.
using SavedHookOffsets = std::array<uint32_t, 4>;

// Registers one handler of `kind` (0..4) at `offset` for layer index 0..309,
// as the running thread `owner` does with the hook command: routine kinds take
// a copy of it (sharing its code), click and press redirect `owner` itself.
void RegisterHookHandler(HookState& hooks, int layerIndex, int kind, ScriptThread& owner, uint32_t offset);

// Restoring a save: registers the hook of layer index 0..309 again with fresh
// copies of the scene thread as its routine threads (clicks redirect the scene
// thread) and the stored offsets of its four handlers.
void RegisterHook(EngineContext& ctx, int layerIndex, const SavedHookOffsets& offsets);

// A hook is saved when it is registered and its layer (index 0..309) holds a
// picture of the main group.
bool HookSaveable(const EngineContext& ctx, int layerIndex);

// The stored handler offsets of a hook (the trigger's is kept but saved games
// write it as 0).
SavedHookOffsets SavedOffsetsOf(const EngineContext& ctx, int layerIndex);

// Clears the whole record of layer index 0..309 (a new picture in the layer).
void ClearHook(EngineContext& ctx, int layerIndex);
// Clears all 310 hook records (loading a save); roles and tables stay.
void ClearAllHooks(EngineContext& ctx);
// Sets every hook's state back to idle (a scene ends, skip mode ends); a
// pending trigger stays.
void ResetHookStates(EngineContext& ctx);

// Role hooks (HookRole): the layer a role names, -1 when none or out of range.
int RoleLayer(const EngineContext& ctx, int role);
// Sets or clears the trigger of a role's hook; clearing also resets its state.
void SetRoleTrigger(EngineContext& ctx, int role, int trigger);
// Clears trigger and state of a role's hook.
void ClearRoleHook(EngineContext& ctx, int role);

}  // namespace tavok
