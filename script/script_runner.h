#pragma once
// Loading a script, running a thread one turn and starting or stopping a
// parallel slot are VM operations on the whole engine (a load exports the
// file's entries, a slot that stops runs its thread to its end); a narrow
// handler asks for them here, handing the engine back without seeing it.
#include <cstdint>

namespace tavok {

struct EngineContext;
struct ScriptThread;

struct ScriptRunner {
  EngineContext& engine;

  int Load(const char* name, ScriptThread& thread) const;
  void RunOneTurn(ScriptThread& thread) const;
  int StartSlot(int slot, int32_t entry, int loop, int stepAlways) const;
};

}  // namespace tavok
