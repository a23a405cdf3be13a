#pragma once
// Start-up of the engine up to the first frame, and its end.
#include <string>

namespace tavok {

struct EngineContext;
struct CommandLine;
class Platform;

// Switches, window, sound output choice and the scenario, in that order.
// On failure returns false with one line saying why in `why`.
bool StartEngine(EngineContext& ctx, Platform& platform, const CommandLine& cl, std::string& why);

// Installs ctx.services.app (frame period, window title, full screen).
void InstallAppHooks(EngineContext& ctx);

void StopEngine(EngineContext& ctx);

}  // namespace tavok
