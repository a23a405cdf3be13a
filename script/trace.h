#pragma once
// The "--log trace" view of the VM: every command a thread executes and why a
// thread stopped.
#include <cstdint>
#include <string>

namespace tavok {

struct ScriptThread;

// Turns the command at offset into text, or returns an empty string when it
// cannot; its length in bytes goes to *length when not null.
using CommandFormatter = std::string (*)(const uint8_t* code, uint32_t size, uint32_t offset,
                                         uint32_t* length);
void SetCommandFormatter(CommandFormatter formatter);

// One trace line for the command at offset (only call when tracing is on).
void TraceCommand(const ScriptThread& t, uint32_t offset);
// A debug line saying why the thread stopped at offset.
void TraceStop(const ScriptThread& t, uint32_t offset, const char* why);

}  // namespace tavok
