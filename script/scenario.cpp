// Start-up of the game's scripts.
#include "script/scenario.h"

#include <algorithm>
#include <cstring>

#include "archive/archive_set.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "script/dispatcher.h"
#include "script/loader.h"

namespace tavok {

const char* SystemScriptName(const EngineContext& ctx) {
  const StartSwitches& s = ctx.modes.startSwitches;
  return s.s || s.p || s.e ? "system_edit.msc" : "Scenario\\system.msc";
}

void ApplyFrameRate(EngineContext& ctx) {
  const bool light = ctx.systemData.screenEffect == 1;
  ctx.modes.framesPerSecond = light ? 16 : 30;
  VmHooks& hooks = ctx.script.hooks;
  if (hooks.setSmoothing) hooks.setSmoothing(ctx, light ? 0 : 1);
  if (hooks.setFramePeriod) hooks.setFramePeriod(ctx, ctx.modes.framesPerSecond);
}

int LoadScenario(EngineContext& ctx) {
  ScriptState& s = ctx.script;
  // The archive "Scenario.mpk" standing for the folder "Scenario"; without it
  // files are read from the folder on disk.
  if (!OpenArchive("Scenario.mpk", ctx.archives, "Scenario"))
    TV_INFO("vm", "no Scenario.mpk: reading the folder Scenario");

  const char* system = SystemScriptName(ctx);
  if (!LoadScript(ctx, system, s.startupThread)) {
    TV_ERROR("vm", "cannot load the system script \"%s\"", system);
    return 0;
  }
  while (s.startupThread.running) RunThread(ctx, s.startupThread, 0);
  UnloadScript(s.globalEntries, s.startupThread);

  const ScriptName& library = s.scriptNames[kLibraryThread];
  if (library[0] && !LoadScript(ctx, library.data(), s.threads[kLibraryThread])) {
    TV_ERROR("vm", "cannot load the library script \"%s\"", library.data());
    return 0;
  }
  // The settings of the last run, now that the system script named the save folder.
  if (s.hooks.loadSystemData) s.hooks.loadSystemData(ctx);
  if (ctx.modes.startSwitches.s) ctx.systemData.runWhenInactive = 1;
  if (ctx.systemData.fullScreen && s.hooks.setFullScreen) {
    s.hooks.setFullScreen(ctx, 1);
    ctx.ui.menuState.fullScreen = 1;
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
