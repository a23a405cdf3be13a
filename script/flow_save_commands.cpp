#include "script/flow_save_commands.h"

#include <cstdio>
#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"

namespace tavok {
namespace {

constexpr int kQuickSave = 100;
constexpr int kOverwriteRoutine = 3;

void FileName(char (&out)[32], int32_t number) { std::snprintf(out, sizeof out, "scene%03d.dat", number); }

void Save(EngineContext& ctx, const char* name) {
  ctx.services.save.saveGame(ctx, name);
  ctx.services.save.drawSlotList(ctx);
}

// A slot command outside its own screen does nothing but stop the thread.
bool InScreen(const CommandCall& c, int mode) {
  if (c.ctx.modes.engineState == mode) return true;
  TV_DEBUG("vm", "%s: flow command %d outside its screen (mode %d)", c.t.traceName, c.sub,
           c.ctx.modes.engineState);
  return false;
}

}  // namespace

// An occupied slot asks first.
int SaveToSlot(CommandCall& c) {
  const int32_t slot = c.in.Number();
  if (c.in.Overran() || !InScreen(c, kModeSave)) return 0;
  EngineContext& ctx = c.ctx;
  ScriptState& s = ctx.script;
  if (s.slotPage >= 10) return 1;
  ctx.systemData.lastSavePage = s.slotPage;
  ctx.systemData.lastSaveSlot = slot - 1;
  char name[32];
  FileName(name, s.slotPage * 10 + slot - 1);
  if (ctx.services.save.loadGame(ctx, name, 0)) {
    s.pendingSaveName.fill(0);
    std::memcpy(s.pendingSaveName.data(), name, std::strlen(name));
    ctx.services.modes.openSystemMenu(ctx, kOverwriteRoutine);
    return 1;
  }
  Save(ctx, name);
  return 1;
}

int LoadFromSlot(CommandCall& c) {
  const int32_t slot = c.in.Number();
  if (c.in.Overran() || !InScreen(c, kModeLoad)) return 0;
  char name[32];
  FileName(name, c.ctx.script.slotPage * 10 + slot - 1);
  if (!c.ctx.services.save.loadGame(c.ctx, name, 1)) TV_DEBUG("vm", "%s: %s does not load", c.t.traceName, name);
  return 1;
}

int SavePending(CommandCall& c) {
  Save(c.ctx, c.ctx.script.pendingSaveName.data());
  return 1;
}

int QuickSave(CommandCall& c) {
  if (c.ctx.modes.engineState != kModeGame) return 1;
  char name[32];
  FileName(name, kQuickSave);
  c.ctx.services.save.captureThumbnail(c.ctx);
  c.ctx.services.save.saveGame(c.ctx, name);
  return 1;
}

int QuickLoad(CommandCall& c) {
  char name[32];
  FileName(name, kQuickSave);
  if (!c.ctx.services.save.loadGame(c.ctx, name, 1)) TV_DEBUG("vm", "%s: no quick save to load", c.t.traceName);
  return 1;
}

int RequestAutoSave(CommandCall& c) {
  if (c.ctx.modes.engineState == kModeGame && !c.ctx.modes.jumpToUnread) c.ctx.modes.autoSaveRequest = 1;
  return 1;
}

}  // namespace tavok
