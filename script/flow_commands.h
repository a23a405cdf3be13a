#pragma once
// Group 0: flow and system commands.
#include <array>
#include <cstdint>

#include "script/command_groups.h"

namespace tavok {

struct ScriptThread;

// The table a fresh script state starts with (undefined sub-ops fail).
std::array<FlowCommand, 256> DefaultFlowCommands();

// Commands whose subsystem enables them with InstallFlowCommand: 12 hides
// the message window (text), 23 waits for a layer's cell animation (display).
// Until then they read their operands and stop the thread.
int HideMessageWindowCommand(CommandCall& c);
int WaitLayerCommand(CommandCall& c);

// Jumps to label id 1..2048 of the thread's own file; 0 for any other id.
int JumpToLabel(ScriptThread& t, int32_t label);

}  // namespace tavok
