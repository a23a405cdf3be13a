#pragma once
// Start-up wiring between the subsystems: the command groups of the layer,
// message and sound subsystems, and the services the VM and the mode changes
// call through their hook tables.
namespace tavok {

struct EngineContext;

void InstallSubsystems(EngineContext& ctx);

// The message window's sprite (overlay group 0 of the display).
void SetMessageWindowSpriteVisible(EngineContext& ctx, int visible);
bool MessageWindowSpriteVisible(EngineContext& ctx);

}  // namespace tavok
