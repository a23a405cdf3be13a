// Start-up of the game's scripts.
#include "script/scenario.h"

#include <algorithm>
#include <cstring>

#include "archive/archive_set.h"
#include "common/log.h"
#include "common/quit_signal.h"
#include "engine/engine_context.h"
#include "script/dispatcher.h"
#include "script/loader.h"
#include "script/services/service_link.h"

namespace tavok {

const char* SystemScriptName(const EngineContext& ctx) {
  const StartSwitches& s = ctx.modes.startSwitches;
  return s.s || s.p || s.e ? "system_edit.msc" : "Scenario\\system.msc";
}

void ApplyFrameRate(const SystemData& settings, ModeFlags& modes, const ServiceLink& link) {
  const bool light = settings.screenEffect == 1;
  modes.framesPerSecond = light ? 16 : 30;
  link.services.display.setSmoothing(link.engine, light ? 0 : 1);
  link.services.app.setFramePeriod(link.engine, modes.framesPerSecond);
}

void ApplyFrameRate(EngineContext& ctx) { ApplyFrameRate(ctx.systemData, ctx.modes, {ctx.services, ctx}); }

int LoadScenario(EngineContext& ctx, std::string* why) {
  ScriptState& s = ctx.script;
  // The archive "Scenario.mpk" standing for the folder "Scenario"; without it
  // files are read from the folder on disk.
  if (!OpenArchive("Scenario.mpk", ctx.archives, "Scenario"))
    TV_INFO("vm", "no Scenario.mpk: reading the folder Scenario");

  const char* system = SystemScriptName(ctx);
  std::string reason;
  if (!LoadScript(ctx, system, s.startupThread, &reason)) {
    TV_ERROR("vm", "cannot load the system script \"%s\": %s", system, reason.c_str());
    if (why) *why = std::string("the system script \"") + system + "\": " + reason;
    return 0;
  }
  // The start-up run is one long turn: its waits are counted down without
  // frames, so the whole run shares one budget.
  TurnBudget budget;
  while (s.startupThread.running && !QuitSignalled()) RunThread(ctx, s.startupThread, 0, budget);
  UnloadScript(s.globalEntries, s.startupThread);

  const ScriptName& library = s.scriptNames[kLibraryThread];
  if (library[0] && !LoadScript(ctx, library.data(), s.threads[kLibraryThread], &reason)) {
    TV_ERROR("vm", "cannot load the library script \"%s\": %s", library.data(), reason.c_str());
    if (why) *why = std::string("the library script \"") + library.data() + "\": " + reason;
    return 0;
  }
  // The settings of the last run, now that the system script named the save folder.
  ctx.services.save.loadSystemData(ctx);
  if (ctx.modes.startSwitches.s) ctx.systemData.runWhenInactive = 1;
  // The menu shows full screen only once the switch happened; a refused one
  // is put right (setting back to window) by the first tick.
  if (ctx.systemData.fullScreen && ctx.services.app.setFullScreen(ctx, 1)) {
    ctx.ui.menuState.fullScreen = 1;
    ctx.services.app.refreshMenu(ctx);
  }
  ApplyFrameRate(ctx);
  // The text drawers take the face (at most 31 bytes) and the shadow style.
  ctx.text.textFace.fill(0);
  std::memcpy(ctx.text.textFace.data(), ctx.systemData.fontFace.data(),
              std::min(std::strlen(ctx.systemData.fontFace.data()), ctx.text.textFace.size() - 1));
  ctx.text.dropShadow = ctx.systemData.dropShadow;
  return 1;
}

}  // namespace tavok
