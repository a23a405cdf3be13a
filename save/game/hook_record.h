#pragma once
// The event hooks' part of a saved game (which layers' hooks were stored and
// the label offsets of their handlers). Kept apart so the record code does
// not depend on how the hooks keep their state.
#include <cstdint>
#include <span>

#include "save/game/save_state.h"

namespace tavok {

struct EngineContext;

void SaveHooks(const EngineContext& ctx, std::span<uint8_t, kSaveRecordSize> record);
// Clears every hook (step 1 of a load).
void ClearHooksForLoad(EngineContext& ctx);
// Registers the stored hooks again with copies of the scene thread.
void RestoreHooks(EngineContext& ctx, std::span<const uint8_t, kSaveRecordSize> record);

}  // namespace tavok
