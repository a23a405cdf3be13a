#pragma once
// Start-up of the game's scripts: archive, system script, library script,
// settings that follow from them.
#include <string>

namespace tavok {

struct EngineContext;
struct ModeFlags;
struct ServiceLink;
struct SystemData;

// Nonzero on success; 0 means start-up must end (no system or library
// script), and `why` (when given) names the script and what was wrong.
int LoadScenario(EngineContext& ctx, std::string* why = nullptr);

// The system script name for the start switches.
const char* SystemScriptName(const EngineContext& ctx);

// Applies the frame rate implied by screenEffect (1: 16 fps, else 30).
void ApplyFrameRate(EngineContext& ctx);
void ApplyFrameRate(const SystemData& settings, ModeFlags& modes, const ServiceLink& link);

}  // namespace tavok
