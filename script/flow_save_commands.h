#pragma once
// Group 0 commands of the save and load screens, quick save and load, and the
// auto-save request.
#include "script/flow_commands.h"

namespace tavok {

// Sub-ops 16 (save to a slot), 17 (load a slot), 18 (save after a confirmed
// overwrite), 19 (quick save), 20 (quick load) and 50 (auto-save request).
void InstallSaveFlowCommands(std::array<FlowCommand, 256>& table);

}  // namespace tavok
