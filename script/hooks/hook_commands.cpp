// Group 4: register hook routines, trigger hooks, give layers special roles
// and enter them into the slot-list and backlog-screen tables.
#include "script/hooks/hook_commands.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/hooks/hook_registry.h"
#include "script/operands.h"

namespace tavok {
namespace {

int Fail(const ScriptThread& t, int sub, const char* what, int32_t value) {
  TV_DEBUG("hooks", "%s @%06x: hook command %d: %s (%d)", t.traceName, t.cursor, sub, what, value);
  return 0;
}

bool ValidLayer(int32_t layer) { return layer >= 1 && layer <= kHookCount; }

int Register(EngineContext& ctx, ScriptThread& t) {
  const int32_t layer = ReadOperand(t, ctx);
  const int kind = ReadByte(t);
  if (t.Overran()) return 0;
  if (!ValidLayer(layer)) return Fail(t, 0, "layer out of range", layer);
  if (kind > kHookPress) return 1;  // no label follows; nothing to register
  const int32_t label = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  if (label < 1 || label > kLabelCount) return Fail(t, 0, "label out of range", label);
  RegisterHookHandler(ctx, layer - 1, kind, t, t.labels[size_t(label - 1)]);
  return 1;
}

int Trigger(EngineContext& ctx, ScriptThread& t) {
  const int32_t layer = ReadOperand(t, ctx);
  const int value = ReadByte(t);
  if (t.Overran()) return 0;
  if (!ValidLayer(layer)) return Fail(t, 1, "layer out of range", layer);
  HookRecord& h = HookOf(ctx.hooks, layer - 1);
  h.trigger = value;
  if (!value) h.state = kHookIdle;
  return 1;
}

int Role(EngineContext& ctx, ScriptThread& t) {
  const int32_t layer = ReadOperand(t, ctx);
  const int role = ReadByte(t);
  if (t.Overran()) return 0;
  if (!ValidLayer(layer)) return Fail(t, 2, "layer out of range", layer);
  if (role < kHookRoleCount) ctx.hooks.roles[size_t(role)] = layer - 1;
  return 1;
}

template <size_t N>
int Element(EngineContext& ctx, ScriptThread& t, int sub, std::array<HookElement, N>& table) {
  const int32_t layer = ReadOperand(t, ctx);
  const int32_t element = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  if (!ValidLayer(layer)) return Fail(t, sub, "layer out of range", layer);
  if (element < 1 || element > int32_t(N)) return Fail(t, sub, "element out of range", element);
  table[size_t(element - 1)] = HookElement{1, layer - 1};
  return 1;
}

}  // namespace

int RunHookCommand(EngineContext& ctx, ScriptThread& t, int /*slot*/) {
  const int sub = ReadByte(t);
  if (t.Overran()) return 0;
  switch (sub) {
    case 0: return Register(ctx, t);
    case 1: return Trigger(ctx, t);
    case 2: return Role(ctx, t);
    case 3: return Element(ctx, t, 3, ctx.hooks.slotListElements);
    case 4: return Element(ctx, t, 4, ctx.hooks.backlogElements);
    default: return Fail(t, sub, "unknown sub-command", sub);
  }
}

}  // namespace tavok
