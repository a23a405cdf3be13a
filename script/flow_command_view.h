#pragma once
// What the flow commands (group 0) see of the engine. The group's handlers
// fall in five kinds by the state they touch:
//   - conditions, calls and returns touch only their thread (they take the
//     plain CommandCall and use nothing of its engine);
//   - assignments touch the two variable banks (VariableBanks);
//   - waits, jumps (a jump of the scene drops its save summary), the end,
//     menus and the reading flags touch the mode flags, two settings and the
//     services above the VM (FlowCommandView);
//   - scene loads, mode changes (the in-window backlog closes first),
//     parallel slots and the labels kept for later touch the script state
//     as well (FlowScriptView);
//   - the save and load screens' commands touch their slot page, the last
//     slot saved and the save services (FlowSaveView).
// The selectors that bind them to an engine are in flow_command_view.cpp.
#include <array>
#include <cstdint>

#include "engine/mode_flags.h"
#include "script/command_rows.h"
#include "save/system_data.h"
#include "script/script_state.h"
#include "script/services/service_link.h"
#include "script/variable_banks.h"

namespace tavok {

struct EngineContext;

struct FlowCommandView {
  ModeFlags& modes;
  const SystemData& settings;       // screen effects cut, skipping after choices
  const ScriptThread& sceneThread;  // T7
  ServiceLink link;

  // True when t is the scene thread itself (not a copy of it in a slot).
  bool IsScene(const ScriptThread& t) const { return &t == &sceneThread; }
};

// Loading a script and starting or stopping a parallel slot are VM
// operations on the whole engine (a load exports the file's entries, a slot
// that stops runs its thread to its end); a handler asks for them here.
struct ScriptRunner {
  EngineContext& engine;

  int Load(const char* name, ScriptThread& thread) const;
  int StartSlot(int slot, int32_t entry, int loop, int stepAlways) const;
};

struct FlowScriptView {
  FlowCommandView flow;
  ScriptState& script;
  ScriptRunner runner;
};

struct FlowSaveView {
  ModeFlags& modes;
  const int32_t& slotPage;                  // the page the slot screens show
  std::array<char, 64>& pendingSaveName;    // awaiting the overwrite question
  int32_t& lastSavePage;                    // system.dat remembers the last slot saved
  int32_t& lastSaveSlot;
  ServiceLink link;
};

// The group's rows by sub-opcode, with the handlers bound to these views.
extern const CommandRowIndex kFlowCommandRows;

VariableBanks VariablesOf(EngineContext& ctx);
FlowCommandView FlowViewOf(EngineContext& ctx);
FlowScriptView FlowScriptViewOf(EngineContext& ctx);
FlowSaveView FlowSaveViewOf(EngineContext& ctx);

}  // namespace tavok
