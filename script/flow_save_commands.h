#pragma once
// Group 0 commands of the save and load screens, quick save and load, and the
// auto-save request; their rows are in script/commands/flow_commands.inc.
#include "script/command_rows.h"

namespace tavok {

int SaveToSlot(CommandCall& c);       // 16 slot: save to a slot (save screen)
int LoadFromSlot(CommandCall& c);     // 17 slot: load a slot (load screen)
int SavePending(CommandCall& c);      // 18: save after a confirmed overwrite
int QuickSave(CommandCall& c);        // 19
int QuickLoad(CommandCall& c);        // 20
int RequestAutoSave(CommandCall& c);  // 50

}  // namespace tavok
