#pragma once
// The "--log trace" view of the VM: every command a thread executes, as the
// disassembler prints it, and why a thread stopped.
#include <cstdint>

namespace tavok {

struct ScriptThread;

// One trace line for the command at offset (only call when tracing is on).
void TraceCommand(const ScriptThread& t, uint32_t offset);
// A debug line saying why the thread stopped at offset.
void TraceStop(const ScriptThread& t, uint32_t offset, const char* why);

}  // namespace tavok
