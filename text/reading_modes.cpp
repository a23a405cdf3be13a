/*
 * Turns skip, auto and forced auto reading on and off, from script commands, mouse functions, keys
 * and a held click. Starting skip ends auto and the reverse, so the two start functions keep them
 * apart. currentMessageUnread, decided as each message starts, is what refuses skipping later.
 * Auto mode paces itself by counting frames at a click wait against a limit made from the line
 * speed.
 */
#include "text/reading_modes.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/command_rows.h"
#include "script/operands.h"
#include "script/parallel_slots.h"
#include "text/jump_to_unread.h"
#include "text/read_flags.h"

namespace tavok {
namespace {

constexpr int kAutoButtonRole = 2;
constexpr int kSkipButtonRole = 3;

void ClearButton(EngineContext& ctx, int role) {
  ctx.services.eventHooks.clearHookRole(ctx, role);
}

void TriggerSkipButton(EngineContext& ctx) {
  ctx.services.eventHooks.triggerSkipHook(ctx);
}

bool SceneRuns(EngineContext& ctx) { return Thread(ctx.script, kSceneThread).running != 0; }

// The line speed of the current auto mode (forced: its own).
int32_t LineSpeed(const EngineContext& ctx) {
  return ctx.modes.forcedAutoMode ? ctx.script.forcedAutoLineSpeed : ctx.systemData.autoLineSpeed;
}

// 13: auto mode; a message already shown whole advances at once.
int AutoCommand(CommandCall& c) {
  StartAutoMode(c.ctx);
  return 1;
}

// 14: skip mode, unless a transition runs or the message is unread.
int SkipCommand(CommandCall& c) {
  EngineContext& ctx = c.ctx;
  ScriptThread& t = c.t;
  // A refused skip is only logged; the command still returns 1 as when it starts.
  if (ctx.modes.transitionActive || ctx.script.currentMessageUnread) {
    TV_DEBUG("text", "%s: skip mode not started (%s)", t.traceName,
             ctx.modes.transitionActive ? "a transition runs" : "the message is unread");
    return 1;
  }
  StartSkipMode(ctx);
  return 1;
}

// 55: on, character speed, line speed. Only the modes and menus forced auto
// mode allows stay open while it is on (the mode changes check it).
int ForcedAutoCommand(CommandCall& c) {
  EngineContext& ctx = c.ctx;
  ScriptThread& t = c.t;
  const int on = c.in.Byte();
  const int32_t charSpeed = c.in.Number();
  const int32_t lineSpeed = c.in.Number();
  // Checked before anything is stored, so a command cut short changes no mode or speed.
  if (c.in.Overran()) return 0;
  ctx.modes.forcedAutoMode = on;
  ctx.script.forcedAutoCharSpeed = charSpeed;
  ctx.script.forcedAutoLineSpeed = lineSpeed;
  // Forced auto replaces the reader's own modes, so both buttons run their leave routines and the
  // flags are cleared. Turning it off restores none of them.
  if (ctx.modes.engineState == kModeGame && on) {
    for (int role : {kAutoButtonRole, kSkipButtonRole}) ctx.services.eventHooks.runHookRoleLeaveRoutine(ctx, role);
    ctx.modes.autoMode = ctx.modes.skipMode = ctx.modes.ctrlSkip = 0;
  }
  t.waiting = 1;
  return 1;
}

}  // namespace

// Returns whether the message takes the read colour. It also marks the message read, so a second
// call for the same one would report it as read.
bool DecideMessageRead(EngineContext& ctx, int32_t id) {
  const int32_t scene = ctx.script.config.currentScene;
  ctx.script.currentMessageUnread = 0;
  // Looked up before MarkRead below, or no message would ever count as unread.
  const bool read = IsRead(ctx.systemData, scene, id);
  TV_DEBUG("text", "message %d of scene %d starts, %s", id, scene + 1, read ? "read before" : "unread");
  // Without skipReadOnly the unread flag stays 0, and unread text does not hold up skipping.
  if (!read && ctx.systemData.skipReadOnly) {
    ctx.script.currentMessageUnread = 1;
    if (ctx.modes.skipMode) {
      TV_DEBUG("text", "message %d of scene %d is unread: skipping ends", id, scene + 1);
      // skipMode itself is left set here; only the request to stop is raised.
      ctx.modes.stopSkipRequest = 1;
      ctx.modes.ctrlSkip = 0;
      ClearButton(ctx, kSkipButtonRole);
    }
  }
  MarkRead(ctx.systemData, scene, id);
  return read && ctx.systemData.changeReadTextColour;
}

void StartSkipMode(EngineContext& ctx) {
  if (ctx.modes.autoMode) EndAutoMode(ctx);
  if (!ctx.modes.skipMode) TV_DEBUG("text", "skip mode starts");
  ctx.modes.skipMode = 1;
}

void StartAutoMode(EngineContext& ctx) {
  if (ctx.modes.skipMode) EndSkipMode(ctx);
  if (!ctx.modes.autoMode) TV_DEBUG("text", "auto mode starts");
  ctx.modes.autoMode = 1;
  MessageText& m = ctx.text.message;
  // The end wait is already showing, so the counter is put far above the usual limits and the next
  // CountAutoWait call finds the time up.
  if (ctx.modes.messageActive && m.textEnded) m.autoWaitCounter = 65535;
}

void EndSkipMode(EngineContext& ctx) {
  ctx.modes.skipMode = 0;
  ClearButton(ctx, kSkipButtonRole);
}

void EndAutoMode(EngineContext& ctx) {
  ctx.modes.autoMode = 0;
  ClearButton(ctx, kAutoButtonRole);
}

// The result is in frames: line speed 3 at 60 frames a second gives about 126, or about 101 with
// screenEffect 1.
double AutoWaitLimit(int32_t lineSpeed, int32_t framesPerSecond, int32_t screenEffect) {
  double limit = double(lineSpeed);
  if (screenEffect == 1) limit *= 0.8;
  return limit * 0.7 * double(framesPerSecond);
}

// True means keep waiting. False means either that there is no auto wait to count or that its time
// is up, in which case the counter starts again from 0.
bool CountAutoWait(EngineContext& ctx) {
  MessageText& m = ctx.text.message;
  if (!(ctx.modes.autoMode || ctx.modes.forcedAutoMode) || !ctx.modes.messageActive || !m.clickWait) return false;
  const double limit = AutoWaitLimit(LineSpeed(ctx), ctx.modes.framesPerSecond, ctx.systemData.screenEffect);
  if (double(m.autoWaitCounter) <= limit) {
    ++m.autoWaitCounter;
    return true;
  }
  m.autoWaitCounter = 0;
  return false;
}

void SkipByClickFunction(EngineContext& ctx) {
  if (ctx.modes.skipMode || ctx.modes.forcedAutoMode) return;
  InputRecord& in = ctx.input;
  const SystemData& sd = ctx.systemData;
  // The press is consumed even if skipping is then refused, so it does not act a second time. With
  // both buttons pressed and set to skip, only the middle one is used up.
  bool pressed = false;
  if (in.middlePress && sd.middleClickFunction == 2) {
    in.middlePress = 0;
    pressed = true;
  } else if (in.rightPress && sd.rightClickFunction == 2) {
    in.rightPress = 0;
    pressed = true;
  }
  if (!pressed) return;
  if (!ctx.modes.transitionActive && !ctx.script.currentMessageUnread) {
    StartSkipMode(ctx);
    TriggerSkipButton(ctx);
  } else {
    TV_DEBUG("text", "skip click function refused: %s",
             ctx.modes.transitionActive ? "a transition runs" : "the message is unread");
  }
  // The window comes back with the skip step of the tick.
  if (ctx.modes.messageActive && !ctx.text.windowVisible) ctx.text.windowVisible = 1;
}

void HoldToSkip(EngineContext& ctx) {
  ctx.modes.fastForward = 0;
  // The count stops one above framesPerSecond: at 60 frames a second the hold takes effect on its
  // 61st frame.
  if (ctx.input.leftDown && ctx.modes.clickHoldFrames <= ctx.modes.framesPerSecond) ++ctx.modes.clickHoldFrames;
  if (ctx.modes.clickHoldFrames > ctx.modes.framesPerSecond && ctx.systemData.holdClickSkip) {
    ctx.modes.fastForward = 1;
    if (ctx.modes.transitionActive) ctx.services.display.cancelTransition(ctx);
    // skipMode is raised only while the slots run to their end, then put back, so holding the
    // button does not leave skip mode on.
    const int32_t saved = ctx.modes.skipMode;
    ctx.modes.skipMode = 1;
    RunSlotsToEnd(ctx, true);
    ctx.modes.skipMode = saved;
  }
  // Skip mode fast-forwards too, whether or not a click is held.
  if (ctx.modes.skipMode) ctx.modes.fastForward = 1;
}

void ClickReadingButtonsByKey(EngineContext& ctx) {
  if (ctx.modes.engineState != kModeGame || ctx.modes.forcedAutoMode) return;
  InputRecord& in = ctx.input;
  // The key is consumed only when it starts auto mode; if that is already on, the press is left in
  // the record.
  if (in.autoKey && !ctx.modes.autoMode) {
    in.autoKey = 0;
    StartAutoMode(ctx);
  }
  // Ctrl is not consumed: skipping lasts while it is held.
  if (in.ctrlKey && !ctx.modes.ctrlSkip && !ctx.modes.skipMode && !ctx.modes.transitionActive &&
      !(ctx.script.currentMessageUnread && SceneRuns(ctx))) {
    // Marks this skip as started by Ctrl. An unread message blocks it only while the scene thread
    // runs.
    ctx.modes.ctrlSkip = 1;
    StartSkipMode(ctx);
  }
  // A pad's X turns skipping on as the skip click function does, and off
  // again as any click does (the frame's input step ends it).
  if (in.skipToggleKey) {
    in.skipToggleKey = 0;
    if (ctx.modes.skipMode) {
      ctx.modes.stopSkipRequest = 1;
    } else if (!ctx.modes.transitionActive && !ctx.script.currentMessageUnread) {
      StartSkipMode(ctx);
      TriggerSkipButton(ctx);
    } else {
      TV_DEBUG("text", "skip toggle refused: %s",
               ctx.modes.transitionActive ? "a transition runs" : "the message is unread");
    }
  }
}

// The index is the script's command number, so these entries must match the numbers scripts use.
void InstallReadingModes(EngineContext& ctx) {
  auto& flow = ctx.script.flowCommands;
  flow[13] = &AutoCommand;
  flow[14] = &SkipCommand;
  flow[48] = &JumpToUnreadCommand;
  flow[55] = &ForcedAutoCommand;
}

}  // namespace tavok
