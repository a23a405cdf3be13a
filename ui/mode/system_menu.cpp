#include "ui/mode/system_menu.h"

#include "common/log.h"
#include "engine/engine_context.h"

namespace tavok {
namespace {

constexpr int kSystemMenuGroup = 2;  // overlay group of the system-menu layers
constexpr int kSystemMenuThread = 3;

void HideSystemMenuGroup(EngineContext& ctx) {
  ctx.services.display.setOverlayGroupVisible(ctx, kSystemMenuGroup, 0);
  ctx.services.display.unloadGroup4Layers(ctx);
}

void EndMode(EngineContext& ctx, int32_t& flag, int role) {
  if (!flag) return;
  flag = 0;
  ctx.services.eventHooks.clearHookRole(ctx, role);
}

bool RoutineMayOpen(EngineContext& ctx, int r) {
  const bool entrySet = ctx.ui.systemMenuEntries[size_t(r)] != 0;
  switch (r) {
    case 0: return entrySet && ctx.script.config.gameMenuEnabled == 1;
    case 1:
    case 2:
    case 7: return entrySet;
    case 3:
    case 6: return true;
    case 4: return ctx.services.save.quickSaveExists(ctx);
    case 5: return !ctx.modes.transitionActive && ctx.script.threads[kSceneThread].running;
    default: return false;
  }
}

}  // namespace

void OpenSystemMenu(EngineContext& ctx, int r) {
  if (ctx.modes.forcedAutoMode) {
    if (r != 1 && r != 2) return;
    ctx.services.sound.pauseAllChannels(ctx, 1);
  }
  EndMode(ctx, ctx.modes.autoMode, 2);
  EndMode(ctx, ctx.modes.skipMode, 3);
  // The window backlog puts the waiting message back first, so the menu
  // does not return to an old message in its place; it ends here even when
  // nothing of the message window is there to close it.
  ctx.services.text.closeWindowBacklog(ctx);
  EndMode(ctx, ctx.script.backlogMode, 4);
  ctx.modes.jumpToUnread = 0;
  if (r < 0 || r > 7 || !RoutineMayOpen(ctx, r)) {
    TV_DEBUG("mode", "system-menu routine %d does not open", r);
    return;
  }
  ScriptThread& t3 = ctx.script.threads[kSystemMenuThread];
  t3.cursor = ctx.ui.systemMenuEntries[size_t(r)];
  if (ctx.modes.engineState == kModeSystemMenu) {  // another routine is open
    HideSystemMenuGroup(ctx);
    ctx.modes.engineState = ctx.modes.returnState;
    ctx.modes.stopSkipRequest = 0;
  }
  ctx.modes.returnState = ctx.modes.engineState;
  ctx.ui.openMenuRoutine = r;
  t3.running = 1;  // a leftover wait passes its checks in the next turn
  ctx.modes.engineState = kModeSystemMenu;
  ctx.input.selection = 0;
  ctx.services.display.setOverlayGroupVisible(ctx, kSystemMenuGroup, 1);
  TV_DEBUG("mode", "system-menu routine %d opens", r);
}

void CloseSystemMenu(EngineContext& ctx, int resume) {
  if (ctx.modes.forcedAutoMode && resume) ctx.services.sound.pauseAllChannels(ctx, 0);
  HideSystemMenuGroup(ctx);
  ctx.modes.engineState = ctx.modes.returnState;
  ctx.modes.stopSkipRequest = 0;
  TV_DEBUG("mode", "system menu closes");
}

}  // namespace tavok
