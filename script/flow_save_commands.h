#pragma once
// Group 0 commands of the save and load screens, quick save and load, and the
// auto-save request; their rows are in script/commands/flow_commands.inc.
#include "script/command_rows.h"
#include "script/flow_command_view.h"

namespace tavok {

using SaveCall = ViewCall<FlowSaveView>;

int SaveToSlot(SaveCall& c);       // 16 slot: save to a slot (save screen)
int LoadFromSlot(SaveCall& c);     // 17 slot: load a slot (load screen)
int SavePending(SaveCall& c);      // 18: save after a confirmed overwrite
int QuickSave(SaveCall& c);        // 19
int QuickLoad(SaveCall& c);        // 20
int RequestAutoSave(SaveCall& c);  // 50

}  // namespace tavok
