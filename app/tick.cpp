#include "app/tick.h"

#include <cstdio>
#include <string>

#include "app/frame_pacer.h"
#include "app/frame_stats.h"
#include "app/menu_bar.h"
#include "app/self_voicing_switch.h"
#include "app/subsystem_wiring.h"
#include "app/window_proc.h"
#include "common/log.h"
#include "app/app_state.h"
#include "common/quit_signal.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/layer_wait.h"
#include "graphics/display/transition.h"
#include "movie/movie_playback.h"
#include "platform/platform.h"
#include "save/game/save_steps.h"
#include "save/screenshot/write_screenshot.h"
#include "script/dispatcher.h"
#include "script/hooks/hook_registry.h"
#include "script/parallel_slots.h"
#include "sound/channels.h"
#include "text/backlog_page.h"
#include "text/message_engine.h"
#include "text/reading_modes.h"
#include "ui/hooks/hook_pass.h"
#include "ui/input/poll_input.h"
#include "ui/mode/mode_change.h"
#include "ui/mode/system_menu.h"

namespace tavok {

namespace {

ScriptThread& T(EngineContext& ctx, int n) { return Thread(ctx.script, n); }

void RunOnce(EngineContext& ctx, int n) { RunThread(ctx, T(ctx, n), 0); }

// A press consumed by a rule that is read again in the next frame while the
// key is held: the press is dropped and its memory says "up".
void DropPress(int32_t& press, int32_t& upMemory) {
  press = 0;
  upMemory = 1;
}

// The scene script of game mode ended: skip and auto end with it.
void EndScene(EngineContext& ctx) {
  TV_DEBUG("app", "tick %u: scene thread T7 ended", ctx.app->tickNumber);
  ctx.modes.fastForward = 0;
  ctx.modes.clickHoldFrames = 0;
  ctx.modes.stopSkipRequest = 0;
  EndAutoMode(ctx);
  ctx.modes.resumeSkipAfterScene = ctx.modes.skipMode && !ctx.modes.ctrlSkip && ctx.systemData.skipAfterChoice ? 1 : 0;
  EndSkipMode(ctx);
  ctx.modes.ctrlSkip = 0;
  ctx.modes.stopSkipRequest = 0;
  StopSceneEffects(ctx);  // effects 1..8 that do not loop
  SetMessageWindowSpriteVisible(ctx, 0);
  ResetHookStates(ctx);
  ClearInput(ctx.input);
}

void RunGameMode(EngineContext& ctx) {
  if (ctx.modes.moviePlaying) return;
  ScriptThread& t2 = T(ctx, 2);
  ScriptThread& t7 = T(ctx, kSceneThread);
  if (t2.running) {
    RunThread(ctx, t2, 0);
    return;
  }
  if (!t7.running || t7.waitClick) return;
  const bool cut = ctx.systemData.screenEffect == 2;
  if (!ctx.modes.skipMode && !cut) {
    if (!ctx.modes.messageActive) RunThread(ctx, t7, 0);
  } else {
    // Skipping: as many turns as the frame allows (a click wait is passed:
    // the dispatcher does not keep it, only this step does).
    TurnBudget budget;  // all of this frame's turns together
    while (!ctx.modes.skipBarrier && t7.running && !ctx.modes.messageActive && !ctx.modes.moviePlaying &&
           !QuitSignalled()) {
      RunThread(ctx, t7, 0, budget);
    }
    ctx.modes.transitionActive = 0;
    if (ctx.modes.messageActive && ctx.modes.skipMode) SetMessageWindowSpriteVisible(ctx, 1);
  }
  if (!t7.running) EndScene(ctx);
}

// Input rules that turn keys into engine actions, in their order.
void ApplyInputRules(EngineContext& ctx) {
  InputRecord& in = ctx.input;
  if (in.keyClick) ctx.modes.stopSkipRequest = 0;
  if (ctx.modes.forcedAutoMode && in.hideKey) DropPress(in.hideKey, in.hideKeyUp);
  const bool visible = ctx.text.windowVisible != 0;
  if (!visible && in.ctrlKey) DropPress(in.ctrlKey, in.ctrlKeyUp);
  if (ctx.script.backlogMode && in.keyHeld) ctx.script.backlogClosePending = 1;
  if (in.hideKey && !(ctx.modes.engineState == kModeGame && visible && !ctx.modes.autoMode && !ctx.modes.skipMode)) {
    in.hideKey = 0;  // a cancel: acts as a right click
    in.rightPress = 1;
    in.rightUp = 0;
    in.selection = 0;
  }
  if (in.shiftKey && ctx.modes.engineState == kModeGame && !ctx.modes.moviePlaying) {
    in.shiftKey = 0;
    OpenSystemMenu(ctx, 5);  // jump to unread text
  }
  if (in.saveKey && ctx.ui.menuState.saveEnabled) {
    in.saveKey = 0;
    EnterMode(ctx, kModeSave);
  }
  if (in.loadKey && ctx.ui.menuState.loadEnabled) {
    in.loadKey = 0;
    EnterMode(ctx, kModeLoad);
  }
  SwitchSelfVoicingByKey(ctx);
  if (in.fullScreenKey && ctx.modes.engineState != kModeSettings) {
    in.fullScreenKey = 0;
    ctx.platform->ShowNormal();
    ctx.systemData.fullScreen = ctx.systemData.fullScreen ? 0 : 1;
    ctx.ui.menuState.fullScreen = ctx.systemData.fullScreen;
    SetFullScreenMode(ctx, ctx.systemData.fullScreen != 0);
    RefreshMenu(ctx);
  }
  if (in.escapeKey && !(ctx.modes.engineState == kModeSettings && ctx.systemData.fullScreen)) {
    in.escapeKey = 0;
    if (ctx.systemData.fullScreen) {
      ctx.systemData.fullScreen = 0;
      ctx.ui.menuState.fullScreen = 0;
    }
    SetFullScreenMode(ctx, ctx.systemData.fullScreen != 0);
    RefreshMenu(ctx);
    ctx.platform->ShowMinimized();
  }
}

// The thread of the current engine mode takes its turn.
void RunModeThread(EngineContext& ctx) {
  switch (ctx.modes.engineState) {
    case kModeScript0:
    case kModeTitle:
      if (!ctx.modes.moviePlaying) RunOnce(ctx, ctx.modes.engineState);
      break;
    case kModeGame: RunGameMode(ctx); break;
    case kModeSystemMenu: RunOnce(ctx, 3); break;
    case kModeBacklog:
      RunOnce(ctx, 6);
      DrawBacklogPageOnce(ctx);  // once its script has stopped
      break;
    case kModeSave:
      RunOnce(ctx, 4);
      DrawSlotListOnce(ctx, kModeSave);
      break;
    case kModeLoad:
      RunOnce(ctx, 5);
      DrawSlotListOnce(ctx, kModeLoad);
      break;
    case kModeScript8:
      if (!ctx.modes.moviePlaying) RunOnce(ctx, 9);
      break;
    case kModeSettings: RunOnce(ctx, 10); break;
    default: break;
  }
}

// The message window's update and the presses acted upon after the scripts
// ran. Returns false when the tick ends here.
bool ApplyFrameInput(EngineContext& ctx) {
  InputRecord& in = ctx.input;
  if (!ctx.modes.textUpdateDelay && !ctx.modes.stopSkipRequest) {
    UpdateMessageText(ctx);
    UpdateMessageWindow(ctx);
  }
  if (ctx.modes.engineState == kModeSystemMenu) {
    if (in.rightPress) {
      in.rightPress = 0;
      CloseSystemMenu(ctx, 1);
    }
    if (ctx.ui.openMenuRoutine == 0 && ctx.systemData.middleClickFunction == 0 && in.middlePress) {
      in.middlePress = 0;
      CloseSystemMenu(ctx, 1);
    }
  }
  if (ctx.modes.engineState == kModeScript8 && in.rightPress) {
    in.rightPress = 0;
    int32_t label = ctx.script.rightClickLabel;
    if (label >= 1 && label <= kLabelCount) {
      ScriptThread& t9 = T(ctx, 9);
      t9.running = 1;
      t9.cursor = t9.labels[size_t(label - 1)];
      ctx.script.rightClickLabel = 0;
    }
    return false;
  }
  if (ctx.modes.screenActive && in.rightPress) {
    in.rightPress = 0;
    EnterMode(ctx, ctx.modes.screenReturnMode);
    PaintWindow(ctx);
    return false;
  }
  if (ctx.modes.engineState == kModeBacklog && ScrollBacklogPageByInput(ctx)) {
    EnterMode(ctx, kModeGame);  // scrolled past the newest entry
    return false;
  }
  if (ctx.modes.engineState == kModeGame && !ctx.modes.moviePlaying && !ctx.modes.autoMode && !ctx.modes.skipMode) {
    if (in.rightPress && ctx.systemData.rightClickFunction == 0) {
      in.rightPress = 0;
      OpenSystemMenu(ctx, 0);
    }
    if (in.middlePress && ctx.systemData.middleClickFunction == 0) {
      in.middlePress = 0;
      OpenSystemMenu(ctx, 0);
    }
    if (in.menuKey) {
      in.menuKey = 0;
      OpenSystemMenu(ctx, 0);
    }
    if (in.wheelUp && !ctx.modes.transitionActive) {
      in.wheelUp = 0;
      EnterMode(ctx, kModeBacklog);
    }
  }
  StepMusicFades(ctx, ctx.modes.fastForward != 0);
  if (ctx.modes.autoMode && (in.leftDown || in.middlePress || in.rightPress || in.wheelUp || in.wheelDown || in.autoKey)) {
    ClearInput(in);
    ctx.modes.clickHoldFrames = 0;
    EndAutoMode(ctx);
    return false;
  }
  if (ctx.modes.skipMode &&
      (in.leftDown || in.middlePress || in.rightPress || in.wheelUp || in.wheelDown || ctx.modes.stopSkipRequest)) {
    ClearInput(in);
    ctx.modes.clickHoldFrames = 0;
    EndSkipMode(ctx);
    ctx.modes.stopSkipRequest = 0;
    RestartLoopingCellAnimations(ctx);
    ctx.modes.ctrlSkip = 0;
    ResetHookStates(ctx);
    return false;
  }
  return true;
}

}  // namespace

int Tick(EngineContext& ctx) {
  Platform& platform = *ctx.platform;
  InputRecord& in = ctx.input;
  ctx.app->presentedThisTick = false;

  if (ctx.modes.forcedAutoMode) ctx.modes.clickHoldFrames = 0;

  // A full-screen switch that was refused (or left by the system) shows as
  // window mode again.
  const bool screenFull = ctx.display.screen ? ctx.display.screen->FullScreenActive() : platform.IsFullScreen();
  if (screenFull != (ctx.systemData.fullScreen != 0)) {
    ctx.systemData.fullScreen = 0;
    ctx.ui.menuState.fullScreen = 0;
    RefreshMenu(ctx);
  }

  PumpSoundOutput(ctx);
  UpdateMusicClock(ctx);

  if (ctx.modes.engineState != kModeQuit && !ctx.modes.windowActive && !ctx.systemData.runWhenInactive) {
    platform.clock().Sleep(1);
    return 1;
  }

  if (ctx.modes.windowActive) {
    PollInput(in, platform, ctx.script.backlogMode, ctx.ui.variantGame);
  } else {
    ClearInput(in);
  }
  ApplyInputRules(ctx);

  if (ctx.modes.engineState == kModeQuit) {
    TV_INFO("app", "tick %u: quit", ctx.app->tickNumber);
    WriteSystemDataAtQuit(ctx);
    return 0;
  }
  RunModeThread(ctx);

  if (ctx.modes.skipRestOfFrame) {
    ctx.modes.skipRestOfFrame = 0;
    return 1;
  }

  RunParallelSlots(ctx);
  if (!(ctx.modes.forcedAutoMode && ctx.modes.engineState == kModeGame)) RunHookPass(ctx);
  ClickReadingButtonsByKey(ctx);  // Ctrl and A that no skip or auto button took

  if (ctx.modes.textUpdateDelay > 0) ctx.modes.textUpdateDelay -= 1;

  ScriptThread& t7 = T(ctx, kSceneThread);
  if (ctx.modes.engineState == kModeGame && t7.waitClick && (in.leftPress || ctx.modes.fastForward)) t7.waitClick = 0;

  if (!ctx.modes.moviePlaying && !ApplyFrameInput(ctx)) return 1;

  // The movie's frames reach the window through repaints, not the present.
  if (ctx.modes.moviePlaying && StepMovie(ctx, ctx.app->tickNumber)) {
    ctx.app->presentedThisTick = true;
    platform.FlushPresent();
  }

  // The transition step, then the layer update.
  UpdateDisplay(ctx);

  // A movie keeps the frame pace rather than spinning: its frames are shown
  // by the next tick, the virtual clock moves the movie one frame period a
  // tick, and no core is burnt waiting for the decoder.
  if (!ctx.modes.fastForward || ctx.modes.moviePlaying) {
    const double waitStart = SteadyMs();
    PaceFrame(ctx.app->framePacer, platform.clock());
    ctx.app->frameWaitMs = SteadyMs() - waitStart;
  }

  if (!ctx.modes.moviePlaying && (ctx.app->framePacer.onTime || !ctx.modes.frameSkipAllowed)) {
    ctx.app->presentedThisTick = true;
    PresentFrame(ctx);
    platform.FlushPresent();
  }

  if (ctx.modes.engineState == kModeGame && ctx.modes.startSwitches.s && !t7.running) {
    TV_INFO("app", "tick %u: scene ended in an unattended run", ctx.app->tickNumber);
    ctx.app->presentedThisTick = true;
    PresentFrame(ctx);
    platform.FlushPresent();
    std::string why;
    if (!WriteScreenshot(ctx.display, "screenshot.bmp", &why)) {
      std::fprintf(stderr, "tavok: cannot write screenshot.bmp: %s\n", why.c_str());
      ctx.app->deliveryFailed = true;
    }
    return 0;
  }

  if (!ctx.modes.ctrlSkip) ctx.modes.stopSkipRequest = 0;
  if (ctx.modes.skipBarrier || (ctx.modes.ctrlSkip && !in.ctrlKey && MessageWindowSpriteVisible(ctx))) {
    ctx.modes.ctrlSkip = 0;
    ctx.modes.stopSkipRequest = 1;
  }

  if (ctx.modes.engineState == kModeGame || ctx.modes.engineState == kModeBacklog) StepVoiceQueues(ctx);
  FireMusicWakeups(ctx);
  RunAutoSave(ctx);
  return 1;
}

}  // namespace tavok
