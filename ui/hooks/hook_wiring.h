#pragma once
// Start-up of the event hooks: group 4, and the services the layer loads,
// the flow and configuration commands and the mode changes call.
namespace tavok {

struct EngineContext;

void InstallEventHooks(EngineContext& ctx);

}  // namespace tavok
