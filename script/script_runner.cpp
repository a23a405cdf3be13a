/*
 * Each member forwards to a VM function on the held engine; Load asks for no failure reason, and
 * RunOneTurn hands over no TurnBudget, unlike the start-up run.
 */
#include "script/script_runner.h"

#include "engine/engine_context.h"
#include "script/dispatcher.h"
#include "script/loader.h"
#include "script/parallel_slots.h"

namespace tavok {

int ScriptRunner::Load(const char* name, ScriptThread& thread) const { return LoadScript(engine, name, thread); }

void ScriptRunner::RunOneTurn(ScriptThread& thread) const { RunThread(engine, thread, 0); }

int ScriptRunner::StartSlot(int slot, int32_t entry, int loop, int stepAlways) const {
  return StartParallelSlot(engine, slot, entry, loop, stepAlways);
}

}  // namespace tavok
