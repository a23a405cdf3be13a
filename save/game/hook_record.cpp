// The engine's event hooks do not keep state of their own yet, so saved
// games store none (the fields stay zero) and a load has none to register.
#include "save/game/hook_record.h"

#include "common/log.h"

namespace tavok {

void SaveHooks(const EngineContext&, std::span<uint8_t, kSaveRecordSize>) {}

void ClearHooksForLoad(EngineContext&) {}

void RestoreHooks(EngineContext&, std::span<const uint8_t, kSaveRecordSize> record) {
  for (size_t i = 0; i < 310; ++i)
    if (record[0x093384 + 4 * i]) {
      TV_DEBUG("save", "the saved game holds event hooks; this build restores none");
      return;
    }
}

}  // namespace tavok
