// Group 4: register hook routines, trigger hooks, give layers special roles
// and enter them into the slot-list and backlog-screen tables.
#include "script/hooks/hook_commands.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/hooks/hook_registry.h"
#include "script/command_checks.h"
#include "script/command_rows.h"

namespace tavok {
namespace {

constexpr CommandRefusal Fail{"hooks", "hook command"};

bool ValidLayer(int32_t layer) { return layer >= 1 && layer <= kHookCount; }

// The hook commands touch the hook records alone.
HookState& HooksOf(EngineContext& ctx) { return ctx.hooks; }
using HookCall = StateCall<HookState>;

// The label is resolved to a code offset here, from the registering thread's own table, so the
// hook keeps that offset whatever becomes of the label table later. Script layers count from 1 and
// the registry from 0: layer 310 is stored at index 309.
int Register(HookCall& c) {
  ScriptThread& t = c.t;
  const int32_t layer = c.in.Number();
  const int kind = c.in.Byte();
  // This test comes before the range check, so that the 0 a cut-off read yields is not reported as
  // a bad layer number.
  if (c.in.Overran()) return 0;
  if (!ValidLayer(layer)) return Fail(t, 0, "layer out of range", layer);
  if (kind > kHookPress) return 1;  // no label follows; nothing to register
  const int32_t label = c.in.Number();
  if (c.in.Overran()) return 0;
  if (label < 1 || label > kLabelCount) return Fail(t, 0, "label out of range", label);
  RegisterHookHandler(c.state, layer - 1, kind, t, t.labels[size_t(label - 1)]);
  return 1;
}

int Trigger(HookCall& c) {
  const int32_t layer = c.in.Number();
  const int value = c.in.Byte();
  if (c.in.Overran()) return 0;
  if (!ValidLayer(layer)) return Fail(c.t, 1, "layer out of range", layer);
  HookRecord& h = HookOf(c.state, layer - 1);
  h.trigger = value;
  // A nonzero value leaves the state alone, so the record still tells which routine was started
  // last.
  if (!value) h.state = kHookIdle;
  return 1;
}

int Role(HookCall& c) {
  const int32_t layer = c.in.Number();
  const int role = c.in.Byte();
  if (c.in.Overran()) return 0;
  if (!ValidLayer(layer)) return Fail(c.t, 2, "layer out of range", layer);
  // Role numbers from 10 up are accepted and change nothing, and the script goes on.
  if (role < kHookRoleCount) c.state.roles[size_t(role)] = layer - 1;
  return 1;
}

// One body serves both tables: N supplies the upper bound, 12 or 11, and c.sub makes a refusal
// carry the number of the command that was run.
template <size_t N>
int Element(HookCall& c, std::array<HookElement, N>& table) {
  const int32_t layer = c.in.Number();
  const int32_t element = c.in.Number();
  if (c.in.Overran()) return 0;
  if (!ValidLayer(layer)) return Fail(c.t, c.sub, "layer out of range", layer);
  if (element < 1 || element > int32_t(N)) return Fail(c.t, c.sub, "element out of range", element);
  // The entry is overwritten whole, and one layer may stand in several elements. Layer 5 with
  // element 12 writes {1, 4} at index 11.
  table[size_t(element - 1)] = HookElement{1, layer - 1};
  return 1;
}

int SlotElement(HookCall& c) { return Element(c, c.state.slotListElements); }
int BacklogElement(HookCall& c) { return Element(c, c.state.backlogElements); }

constexpr CommandRow kRows[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) \
  {sub, mnemonic, signature, BindHandler<&HooksOf, &handler>()},
#include "script/commands/hook_commands.inc"
#undef TAVOK_COMMAND
};
constexpr CommandRowIndex kIndex = IndexRows(kRows, commands::kGroupHook);

}  // namespace

int RunHookCommand(EngineContext& ctx, ScriptThread& t, int slot) {
  return RunCommandRows(ctx, t, slot, kHookRowGroup);
}

// A namespace-scope const is local to its source file by default; the extern declaration in the
// included header is what lets other files link to this one.
const CommandRowGroup kHookRowGroup{&RunHookCommand, &kIndex, "hook"};

}  // namespace tavok
