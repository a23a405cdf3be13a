#pragma once
// The settings dialog "環境設定": three pages (text, sound, general) editing a
// pending copy of the player's settings. Moving a sound control is heard at
// once; OK commits every page and applies it, Cancel puts the committed
// volumes back and changes nothing.
#include <memory>

#include "platform/modal_dialog.h"

namespace tavok {

struct EngineContext;

// Opens the dialog modally on `page` (0 text, 1 sound, 2 general). False when
// the platform has no dialogs (headless).
bool ShowSettingsDialog(EngineContext& ctx, int page);

// The dialog's body, for tests that drive it with their own DialogUi.
std::unique_ptr<DialogBody> MakeSettingsDialog(EngineContext& ctx, int page);

}  // namespace tavok
