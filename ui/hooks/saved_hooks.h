#pragma once
// Which event hooks a saved game keeps. Restoring them: RegisterHook
// (script/hooks/hook_registry.h).
namespace tavok {

struct EngineContext;

// A hook is saved when it is registered and its layer (index 0..309) holds a
// picture of the main group.
bool HookSaveable(const EngineContext& ctx, int layerIndex);

}  // namespace tavok
