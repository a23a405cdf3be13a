#pragma once
// Logging messages into the backlog, and what other subsystems ask of it.
#include <cstdint>
#include <string_view>

namespace tavok {

struct EngineContext;
struct BacklogEntry;

// Logs the message StartMessage has just prepared, with its pending voice and
// the voices queued for it.
void AppendBacklog(EngineContext& ctx);
// Logs a line of the engine's own (no name, no voice).
void AppendBacklogNote(EngineContext& ctx, std::string_view text);
void ClearBacklog(EngineContext& ctx);
int32_t BacklogCount(const EngineContext& ctx);
// Null when there is no such entry.
const BacklogEntry* BacklogAt(const EngineContext& ctx, int32_t index);

// Installs the backlog's services for the VM, the mode changes and the sound
// commands.
void InstallBacklog(EngineContext& ctx);

}  // namespace tavok
