#pragma once
// Script command group 2: the layer commands. They only write layer records
// and set apply requests or animation flags; the next UpdateLayers shows them.
namespace tavok {

struct EngineContext;
struct ScriptThread;
struct CommandRowGroup;

// The group handler (install as group 2). slot is the issuing parallel slot
// 1..8, or 0 for every other thread. Returns 0 (stopping the thread) for a
// layer number or colour out of range or a command cut off by the code's end.
int RunLayerCommand(EngineContext& ctx, ScriptThread& t, int slot);
// Its rows, installed with InstallCommandRows.
extern const CommandRowGroup kLayerRowGroup;

}  // namespace tavok
