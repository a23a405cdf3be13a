#pragma once
// What lower layers ask of the layers' event hooks. Until they are built no
// layer has a hook, so every call changes nothing.
#include "script/services/fallbacks.h"

namespace tavok {

struct EventHookServices {
  // Set the trigger flag of the skip button's hook.
  void (*triggerSkipHook)(EngineContext&) = &fallback::ContextVoid;
  // A game script loaded while auto or skip is on re-arms their hooks (roles 2, 3).
  void (*rearmAutoSkipHooks)(EngineContext&) = &fallback::ContextVoid;
  // Role 0..8 trigger and state changes of a mode change.
  void (*setHookRoleTrigger)(EngineContext&, int role, int trigger) = &fallback::RoleValue;
  void (*clearHookRole)(EngineContext&, int role) = &fallback::LayerVoid;  // trigger and state
  void (*setHookRoleLayerVisible)(EngineContext&, int role, int visible) = &fallback::RoleValue;
  // A layer load clears the hook record of layer index i.
  void (*clearLayerHook)(EngineContext&, int layer) = &fallback::LayerVoid;
  // Start the leave routine (kind 0) of the hook of a role and run it one turn
  // (forced auto mode sets the auto and skip buttons' look).
  void (*runHookRoleLeaveRoutine)(EngineContext&, int role) = &fallback::RunHookRoleLeaveRoutine;
};

}  // namespace tavok
