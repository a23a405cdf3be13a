#include "script/flow_save_commands.h"

#include <cstdio>
#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/operands.h"

namespace tavok {
namespace {

constexpr int kQuickSave = 100;
constexpr int kOverwriteRoutine = 3;

void FileName(char (&out)[32], int32_t number) { std::snprintf(out, sizeof out, "scene%03d.dat", number); }

bool SavesBuilt(const EngineContext& ctx, const ScriptThread& t, int subop) {
  const VmHooks& h = ctx.script.hooks;
  if (h.saveGame && h.loadGame && h.captureThumbnail) return true;
  TV_DEBUG("vm", "%s: flow command %d needs the save subsystem", t.traceName, subop);
  return false;
}

void Save(EngineContext& ctx, const char* name) {
  ctx.script.hooks.saveGame(ctx, name);
  if (ctx.script.hooks.drawSlotList) ctx.script.hooks.drawSlotList(ctx);
}

// 16: slot, in the save screen only; an occupied slot asks first.
int SaveToSlot(EngineContext& ctx, ScriptThread& t) {
  const int32_t slot = ReadOperand(t, ctx);
  if (t.Overran() || !SavesBuilt(ctx, t, 16)) return 0;
  if (ctx.modes.engineState != kModeSave) {
    TV_DEBUG("vm", "%s: flow command 16 outside the save screen (mode %d)", t.traceName, ctx.modes.engineState);
    return 0;
  }
  ScriptState& s = ctx.script;
  if (s.slotPage >= 10) return 1;
  ctx.systemData.lastSavePage = s.slotPage;
  ctx.systemData.lastSaveSlot = slot - 1;
  char name[32];
  FileName(name, s.slotPage * 10 + slot - 1);
  if (s.hooks.loadGame(ctx, name, 0)) {
    s.pendingSaveName.fill(0);
    std::memcpy(s.pendingSaveName.data(), name, std::strlen(name));
    s.hooks.openSystemMenu(ctx, kOverwriteRoutine);
    return 1;
  }
  Save(ctx, name);
  return 1;
}

// 17: slot, in the load screen only.
int LoadFromSlot(EngineContext& ctx, ScriptThread& t) {
  const int32_t slot = ReadOperand(t, ctx);
  if (t.Overran() || !SavesBuilt(ctx, t, 17)) return 0;
  if (ctx.modes.engineState != kModeLoad) {
    TV_DEBUG("vm", "%s: flow command 17 outside the load screen (mode %d)", t.traceName, ctx.modes.engineState);
    return 0;
  }
  char name[32];
  FileName(name, ctx.script.slotPage * 10 + slot - 1);
  if (!ctx.script.hooks.loadGame(ctx, name, 1)) TV_DEBUG("vm", "%s: %s does not load", t.traceName, name);
  return 1;
}

// 18: the overwrite was confirmed.
int SavePending(EngineContext& ctx, ScriptThread& t) {
  if (!SavesBuilt(ctx, t, 18)) return 0;
  Save(ctx, ctx.script.pendingSaveName.data());
  return 1;
}

int QuickSave(EngineContext& ctx, ScriptThread& t) {
  if (!SavesBuilt(ctx, t, 19)) return 0;
  if (ctx.modes.engineState != kModeGame) return 1;
  char name[32];
  FileName(name, kQuickSave);
  ctx.script.hooks.captureThumbnail(ctx);
  ctx.script.hooks.saveGame(ctx, name);
  return 1;
}

int QuickLoad(EngineContext& ctx, ScriptThread& t) {
  if (!SavesBuilt(ctx, t, 20)) return 0;
  char name[32];
  FileName(name, kQuickSave);
  if (!ctx.script.hooks.loadGame(ctx, name, 1)) TV_DEBUG("vm", "%s: no quick save to load", t.traceName);
  return 1;
}

int RequestAutoSave(EngineContext& ctx, ScriptThread&) {
  if (ctx.modes.engineState == kModeGame && !ctx.modes.jumpToUnread) ctx.modes.autoSaveRequest = 1;
  return 1;
}

}  // namespace

void InstallSaveFlowCommands(std::array<FlowCommand, 256>& table) {
  table[16] = &SaveToSlot;
  table[17] = &LoadFromSlot;
  table[18] = &SavePending;
  table[19] = &QuickSave;
  table[20] = &QuickLoad;
  table[50] = &RequestAutoSave;
}

}  // namespace tavok
