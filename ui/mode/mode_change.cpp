// EnterMode: which script runs, which overlay groups show, which menu items
// are enabled, and what a mode change resets.
#include "ui/mode/mode_change.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/dispatcher.h"
#include "script/loader.h"
#include "script/parallel_slots.h"
#include "ui/mode/system_menu.h"

namespace tavok {
namespace {

// Overlay groups are numbered apart from layer groups: the system menu is overlay group 2, while
// the layers unloaded with it are layer group 4.
enum OverlayGroup { kMessageGroup = 0, kScreenGroup = 1, kSystemMenuGroup = 2 };

void ShowGroup(EngineContext& ctx, int group, int visible) {
  ctx.services.display.setOverlayGroupVisible(ctx, group, visible);
}

// Hide the screen group and empty it; hide the system-menu group and unload its layers.
void ClearOverlays(EngineContext& ctx) {
  ShowGroup(ctx, kScreenGroup, 0);
  ctx.services.display.clearScreenGroup(ctx);
  ShowGroup(ctx, kSystemMenuGroup, 0);
  ctx.services.display.unloadGroup4Layers(ctx);
}

void ResetScene(EngineContext& ctx) {
  ctx.services.display.unloadAllLayers(ctx);
  ctx.services.display.resetSceneFilter(ctx);
}

// The name index and the thread are separate because the game variant loads name 10 into thread 2.
// A result of 0 ends the mode change for the script modes and the game; the backlog and slot
// screens ignore it and open anyway.
int LoadModeScript(EngineContext& ctx, int nameIndex, int thread) {
  ScriptState& s = ctx.script;
  if (LoadScript(ctx, s.scriptNames[size_t(nameIndex)].data(), s.threads[size_t(thread)])) return 1;
  TV_DEBUG("mode", "mode script %d (\"%s\") cannot be loaded", nameIndex, s.scriptNames[size_t(nameIndex)].data());
  return 0;
}

// ctrlSkip is not touched here; the fresh start in EnterGame clears that one.
void EndAutoAndSkip(EngineContext& ctx) {
  ctx.modes.autoMode = 0;
  ctx.modes.skipMode = 0;
  ctx.services.eventHooks.clearHookRole(ctx, 2);
  ctx.services.eventHooks.clearHookRole(ctx, 3);
}

// Mode 2 or its variant 9.
bool EnterGame(EngineContext& ctx, int m) {
  // EnterMode has just cleared this flag, so it is set again here; it turns a later request for
  // mode 2 back into mode 9.
  if (m == 9) ctx.ui.variantGame = 1;
  if (ctx.modes.engineState != kModeGame) {
    ResetScene(ctx);
    if (!LoadModeScript(ctx, m == 9 ? 10 : 2, 2)) return false;
    // The script has its first run while engineState still holds the previous mode. The five mode
    // words are zeroed after it, so values that run gives them do not last.
    RunThread(ctx, ctx.script.threads[2], 0);
    ctx.modes.engineState = kModeGame;
    ctx.services.text.clearBacklog(ctx);
    ClearParallelSlots(ctx);
    ctx.services.text.clearMessageText(ctx);
    ctx.modes.autoMode = ctx.modes.skipMode = ctx.modes.ctrlSkip = ctx.modes.stopSkipRequest = ctx.modes.fastForward = 0;
  } else {
    // The game is already loaded, as after closing a screen: its scene and thread 2 stay as they
    // are, and the message window comes back if a message is active.
    ctx.services.eventHooks.clearHookRole(ctx, 4);
    if (ctx.modes.messageActive && !ctx.services.display.overlayGroupVisible(ctx, kMessageGroup))
      ShowGroup(ctx, kMessageGroup, 1);
  }
  const SystemData& d = ctx.systemData;
  // One of roles 0 and 1 is triggered and the other cleared. A middle button set to function 1 is
  // enough to choose role 1, whatever the right button does.
  if (d.rightClickFunction == 1 || d.middleClickFunction == 1) {
    ctx.services.eventHooks.clearHookRole(ctx, 0);
    ctx.services.eventHooks.setHookRoleTrigger(ctx, 1, 1);
  } else {
    ctx.services.eventHooks.setHookRoleTrigger(ctx, 0, 1);
    ctx.services.eventHooks.clearHookRole(ctx, 1);
  }
  // Undoes the window backlog, which shows the layers of these three roles.
  for (int role = 6; role <= 8; ++role) ctx.services.eventHooks.setHookRoleLayerVisible(ctx, role, 0);
  SetMenuFlagsForMode(ctx, m);
  ClearOverlays(ctx);
  if (!ctx.services.text.windowVisible(ctx)) ShowGroup(ctx, kMessageGroup, 0);
  EndAutoAndSkip(ctx);
  ctx.modes.clickHoldFrames = 0;
  return true;
}

// Mode 4: the backlog screen, or the backlog inside the message window.
bool EnterBacklog(EngineContext& ctx) {
  if (ctx.modes.engineState == kModeBacklog || ctx.script.backlogMode || !ctx.script.config.backlogEnabled)
    return false;
  if (ctx.systemData.backlogInWindow) {
    const int count = ctx.services.text.backlogCount(ctx);
    // With 0 or 1 entries the window backlog does not open, and this function has changed nothing
    // yet.
    if (count < 2) return false;
    // From here on the hook pass gives clicks and hovers to the voice and backlog buttons alone.
    ctx.script.backlogMode = 1;
    ctx.services.text.openWindowBacklog(ctx);
    ctx.services.eventHooks.setHookRoleTrigger(ctx, 4, 1);
    for (int role = 6; role <= 8; ++role) ctx.services.eventHooks.setHookRoleLayerVisible(ctx, role, 1);
    SetMenuFlagsForMode(ctx, kModeBacklog);
    return false;  // the mode does not change; no common end steps
  }
  LoadModeScript(ctx, 6, 6);  // the screen opens even without its script
  ctx.modes.screenActive = 1;
  // Must be read before engineState is overwritten, since EnterMode goes back to this mode when
  // the screen closes.
  ctx.modes.screenReturnMode = ctx.modes.engineState;
  ctx.modes.engineState = kModeBacklog;
  SetMenuFlagsForMode(ctx, kModeBacklog);
  ctx.services.text.resetBacklogPage(ctx);
  ShowGroup(ctx, kMessageGroup, 0);
  ShowGroup(ctx, kScreenGroup, 1);
  ctx.services.sound.pausePlayingEffects(ctx);
  return true;
}

bool EnterSlotScreen(EngineContext& ctx, int m) {
  if (ctx.modes.engineState == m) return false;
  // If another screen was open, EnterMode has already restored the mode beneath it, so this
  // remembers that mode and not the other screen.
  ctx.modes.screenReturnMode = ctx.modes.engineState;
  ctx.modes.screenActive = 1;
  if (m == kModeSave)
    LoadModeScript(ctx, 4, 4);
  else
    LoadModeScript(ctx, 5, 5);
  ctx.modes.engineState = m;
  SetMenuFlagsForMode(ctx, m);
  ShowGroup(ctx, kScreenGroup, 1);
  ctx.services.save.resetSlotList(ctx);
  return true;
}

bool EnterSettingsScreen(EngineContext& ctx, int page) {
  if (ctx.modes.engineState == kModeSettings) return false;
  // Paired with EnterMode, which calls this with 0 when the settings screen is left for another
  // mode, and also gives the menu bar back.
  ctx.services.sound.pauseAllChannels(ctx, 1);
  if (ctx.systemData.fullScreen) ctx.services.app.attachMenuBar(ctx, 0);
  ctx.modes.screenReturnMode = ctx.modes.engineState;
  ctx.modes.screenActive = 1;
  ScriptThread& t10 = ctx.script.threads[10];
  // Pages 0 to 2 move the thread to that page's entry; with another value it goes on from where
  // its cursor stands. No script is loaded here.
  if (page >= 0 && page <= 2) t10.cursor = ctx.script.config.settingsScreenEntries[size_t(page)];
  t10.running = 1;
  ctx.modes.engineState = kModeSettings;
  SetMenuFlagsForMode(ctx, kModeSettings);
  ShowGroup(ctx, kMessageGroup, 0);
  ShowGroup(ctx, kScreenGroup, 1);
  return true;
}

// Modes 0, 1 and 8 share their tail.
void FinishScriptMode(EngineContext& ctx, int m) {
  SetMenuFlagsForMode(ctx, m);
  ShowGroup(ctx, kMessageGroup, 0);
  ClearOverlays(ctx);
  ClearParallelSlots(ctx);
}

}  // namespace

void SetMenuFlagsForMode(EngineContext& ctx, int mode) {
  MenuState& m = ctx.ui.menuState;
  // A negative argument leaves its item alone. Mode 5 entered from mode 2 turns off jump and
  // command 1006, while save, load, title and settings stay at 1.
  auto set = [&](int save, int load, int jump, int c1006, int title, int settings) {
    if (save >= 0) m.saveEnabled = save;
    if (load >= 0) m.loadEnabled = load;
    if (jump >= 0) m.jumpEnabled = jump;
    if (c1006 >= 0) m.command1006Enabled = c1006;
    if (title >= 0) m.titleEnabled = title;
    if (settings >= 0) m.settingsEnabled = settings;
  };
  constexpr int keep = -1;
  switch (mode) {
    case 0: set(0, 0, 0, 0, 0, 1); break;
    case 1: set(0, 1, 0, 0, 0, 1); break;
    case 2: set(1, 1, 1, 1, 1, 1); break;
    case 9: set(0, 0, 0, 0, 1, 1); break;
    case 4: set(0, 0, 0, 0, keep, 1); break;
    case 5:
    case 6:
    case 10: set(keep, keep, 0, 0, keep, keep); break;
    case 8: set(0, 0, 0, 0, 1, 1); break;
    // An unlisted mode changes no item and skips the menu refresh.
    default: return;
  }
  ctx.services.app.refreshMenu(ctx);
}

// Works in three stages: close whatever lies over the current mode, enter mode m, then do the
// common end steps. A helper that returns false, or a script that fails to load, returns before
// the end steps, but the closing has been done by then. Only the settings screen uses page.
void EnterMode(EngineContext& ctx, int m, int page) {
  // Under forced auto mode a request for a mode other than 1 or 8 is dropped before anything is
  // closed.
  if (ctx.modes.forcedAutoMode && m != 1 && m != 8) return;
  // Leaving game mode from the window backlog: the waiting message comes
  // back first, so neither a save nor the return shows an old one in its place.
  if (m != kModeBacklog) ctx.services.text.closeWindowBacklog(ctx);
  // Comes before the screen tests because they compare engineState, which must name the mode
  // beneath the menu by then.
  if (ctx.modes.engineState == kModeSystemMenu) {
    if (ctx.modes.forcedAutoMode) ctx.services.sound.pauseAllChannels(ctx, 0);
    ShowGroup(ctx, kSystemMenuGroup, 0);
    ctx.services.display.unloadGroup4Layers(ctx);
    ctx.modes.engineState = ctx.modes.returnState;
    ctx.modes.stopSkipRequest = 0;
  }
  if (ctx.services.movie.isMoviePlaying(ctx)) ctx.services.movie.closeMovie(ctx);
  if (ctx.services.sound.isVoicePlaying(ctx)) ctx.services.sound.stopVoice(ctx);
  bool repaint = false;
  if (ctx.modes.screenActive) {
    if (ctx.modes.engineState == kModeSettings) {
      ctx.services.app.attachMenuBar(ctx, 1);
      repaint = true;
    }
    ctx.modes.screenActive = 0;
    // Restored before the switch so that the target sees the mode beneath the screen. With
    // settings opened from mode 2, a request for mode 2 finds the game still in place and
    // EnterGame resumes it instead of loading it again.
    ctx.modes.engineState = ctx.modes.screenReturnMode;
    ctx.services.text.clearPageSurface(ctx);
    ctx.services.app.destroyFontChooser(ctx);
    ctx.script.config.fontChooserShown = 0;
    // Going from settings to settings keeps the channels paused, as EnterSettingsScreen would
    // pause them again at once.
    if (m != kModeSettings) ctx.services.sound.pauseAllChannels(ctx, 0);
    ctx.services.sound.releaseChannel(ctx, 0);
  } else if (ctx.modes.engineState == kModeGame && (m == kModeSave || m == kModeLoad)) {
    // Taken before the slot screen is shown. Changing from one screen to another goes through the
    // branch above and takes no new picture.
    ctx.services.save.captureThumbnail(ctx);
  }
  // Has to precede the clearing below, which would lose the variant. The backlog is exempt from
  // that clearing: opened over the variant it leaves the flag at 1, so a request for mode 2 then
  // becomes mode 9.
  if (m == kModeGame && ctx.ui.variantGame) m = kModeGameVariant;
  if (m != kModeBacklog) ctx.ui.variantGame = 0;

  switch (m) {
    case kModeScript0:
      ResetScene(ctx);
      if (!LoadModeScript(ctx, 0, 0)) return;
      ctx.modes.engineState = kModeScript0;
      FinishScriptMode(ctx, m);
      break;
    case kModeTitle:
      // A request for the title while it is already the current mode keeps its scene and script
      // and just repeats the closing steps.
      if (ctx.modes.engineState != kModeTitle) {
        ResetScene(ctx);
        if (!LoadModeScript(ctx, 1, 1)) return;
        ctx.modes.engineState = kModeTitle;
      }
      FinishScriptMode(ctx, m);
      break;
    case kModeGame:
    case kModeGameVariant:
      if (!EnterGame(ctx, m)) return;
      break;
    case kModeBacklog:
      if (!EnterBacklog(ctx)) return;
      break;
    case kModeSave:
    case kModeLoad:
      if (!EnterSlotScreen(ctx, m)) return;
      break;
    case kModeScript8:
      if (ctx.modes.engineState != kModeScript8) ResetScene(ctx);
      // Unlike the title, this script is loaded again even when mode 8 is already current; only
      // the scene reset is left out.
      if (!LoadModeScript(ctx, 9, 9)) return;
      ctx.modes.engineState = kModeScript8;
      FinishScriptMode(ctx, m);
      break;
    case kModeSettings:
      if (!EnterSettingsScreen(ctx, page)) return;
      break;
    default: break;  // 3, 7 and values above 10: only the common steps
  }
  ctx.modes.skipRestOfFrame = 1;
  ctx.modes.skipBarrier = 0;
  ctx.modes.autoSaveRequest = 0;
  // Needed after leaving settings, and done last so that the new mode's overlay groups are already
  // set.
  if (repaint) ctx.services.display.paintWindow(ctx);
}

void InstallModeChanges(EngineContext& ctx) {
  ModeServices& modes = ctx.services.modes;
  modes.enterMode = &EnterMode;
  modes.openSystemMenu = &OpenSystemMenu;
  modes.closeSystemMenu = &CloseSystemMenu;
}

}  // namespace tavok
