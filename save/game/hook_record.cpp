// The event hooks in a saved game: a flag per layer and the code offsets of
// its first three handlers (the fourth word is stored as 0), restored with
// copies of the scene thread.
#include "save/game/hook_record.h"

#include "common/bytes.h"
#include "engine/engine_context.h"
#include "save/game/save_record.h"
#include "script/hooks/hook_registry.h"

namespace tavok {
namespace {

namespace off = save_offset;

size_t HandlerWord(int handler, int layer) {
  return off::kHookLabels + size_t(handler) * off::kHookArray + 4 * size_t(layer);
}

}  // namespace

void SaveHooks(const EngineContext& ctx, std::span<uint8_t, kSaveRecordSize> record) {
  uint8_t* rec = record.data();
  for (int i = 0; i < kHookCount; ++i) {
    if (!HookSaveable(ctx, i)) continue;
    const SavedHookOffsets offsets = SavedOffsetsOf(ctx, i);
    StoreU32(rec + off::kHookSaved + 4 * size_t(i), 1);
    for (int h = 0; h < 3; ++h) StoreU32(rec + HandlerWord(h, i), offsets[size_t(h)]);
  }
}

void ClearHooksForLoad(EngineContext& ctx) { ClearAllHooks(ctx); }

void RestoreHooks(EngineContext& ctx, std::span<const uint8_t, kSaveRecordSize> record) {
  const uint8_t* rec = record.data();
  for (int i = 0; i < kHookCount; ++i) {
    if (!LoadU32(rec + off::kHookSaved + 4 * size_t(i))) continue;
    SavedHookOffsets offsets{};
    for (int h = 0; h < 4; ++h) offsets[size_t(h)] = LoadU32(rec + HandlerWord(h, i));
    RegisterHook(ctx, i, offsets);
  }
}

}  // namespace tavok
