/*
 * Turns slot numbers into scene file names and leaves the saving and loading to the save service.
 * A save to an occupied slot takes two commands: SaveToSlot puts the file name in pendingSaveName
 * and opens a menu routine, and SavePending later saves under that name. A handler that returns 0
 * stops its thread, so a save that is merely not possible now returns 1.
 */
#include "script/flow_save_commands.h"

#include <cstdio>
#include <cstring>

#include "common/log.h"

namespace tavok {
namespace {

// Slots 1 to 10 on pages 0 to 9 give 0 to 99, so scene100.dat stays apart from them.
constexpr int kQuickSave = 100;
constexpr int kOverwriteRoutine = 3;

void FileName(char (&out)[32], int32_t number) { std::snprintf(out, sizeof out, "scene%03d.dat", number); }

void Save(const ServiceLink& link, const char* name) {
  link.services.save.saveGame(link.engine, name);
  link.services.save.drawSlotList(link.engine);
}

// A slot command outside its own screen does nothing but stop the thread.
bool InScreen(const SaveCall& c, int mode) {
  if (c.state.modes.engineState == mode) return true;
  TV_DEBUG("vm", "%s: flow command %d outside its screen (mode %d)", c.t.traceName, c.sub,
           c.state.modes.engineState);
  return false;
}

}  // namespace

// An occupied slot asks first.
int SaveToSlot(SaveCall& c) {
  const int32_t slot = c.in.Number();
  if (c.in.Overran() || !InScreen(c, kModeSave)) return 0;
  const FlowSaveView& v = c.state;
  if (v.slotPage >= 10) return 1;
  v.lastSavePage = v.slotPage;
  v.lastSaveSlot = slot - 1;
  char name[32];
  // Slot 3 on page 2 gives 2 * 10 + 3 - 1 = 22, so scene022.dat.
  FileName(name, v.slotPage * 10 + slot - 1);
  // With 0 as its last argument loadGame only tests for an occupied slot here; the loading
  // commands pass 1.
  if (v.link.services.save.loadGame(v.link.engine, name, 0)) {
    // Zeroed first because the copy below leaves out the terminator.
    v.pendingSaveName.fill(0);
    std::memcpy(v.pendingSaveName.data(), name, std::strlen(name));
    v.link.services.modes.openSystemMenu(v.link.engine, kOverwriteRoutine);
    return 1;
  }
  Save(v.link, name);
  return 1;
}

int LoadFromSlot(SaveCall& c) {
  const int32_t slot = c.in.Number();
  if (c.in.Overran() || !InScreen(c, kModeLoad)) return 0;
  const ServiceLink& link = c.state.link;
  char name[32];
  FileName(name, c.state.slotPage * 10 + slot - 1);
  if (!link.services.save.loadGame(link.engine, name, 1)) TV_DEBUG("vm", "%s: %s does not load", c.t.traceName, name);
  return 1;
}

int SavePending(SaveCall& c) {
  Save(c.state.link, c.state.pendingSaveName.data());
  return 1;
}

int QuickSave(SaveCall& c) {
  if (c.state.modes.engineState != kModeGame) return 1;
  const ServiceLink& link = c.state.link;
  char name[32];
  FileName(name, kQuickSave);
  link.services.save.captureThumbnail(link.engine);
  link.services.save.saveGame(link.engine, name);
  return 1;
}

int QuickLoad(SaveCall& c) {
  const ServiceLink& link = c.state.link;
  char name[32];
  FileName(name, kQuickSave);
  if (!link.services.save.loadGame(link.engine, name, 1)) TV_DEBUG("vm", "%s: no quick save to load", c.t.traceName);
  return 1;
}

int RequestAutoSave(SaveCall& c) {
  ModeFlags& modes = c.state.modes;
  if (modes.engineState == kModeGame && !modes.jumpToUnread) modes.autoSaveRequest = 1;
  return 1;
}

}  // namespace tavok
