#include "graphics/display/transition_commands.h"

#include <array>
#include <string>

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/transition.h"
#include "script/operands.h"

namespace tavok {

namespace {

constexpr size_t kRuleNameBytes = 255;
constexpr size_t kMovieNameBytes = 67;

int32_t FramesFor(const EngineContext& ctx, int32_t ms) {
  const int fps = ctx.modes.framesPerSecond > 0 ? ctx.modes.framesPerSecond : 30;
  return ms / (1000 / fps);
}

bool IsSceneThread(EngineContext& ctx, const ScriptThread& t) {
  return &t == &ctx.script.threads[size_t(kSceneThread)];
}

// Skipping or "cut" effects: the request finishes within the frame.
bool Hurry(const EngineContext& ctx) {
  return ctx.modes.instantRun || ctx.modes.skipMode || ctx.systemData.screenEffect == 2;
}

void ClearPage(EngineContext& ctx) {
  if (ctx.modes.engineState != kModeSystemMenu && ctx.ui.modeHooks.clearPageSurface)
    ctx.ui.modeHooks.clearPageSurface(ctx);
}

void ClearMessage(EngineContext& ctx) {
  if (ctx.ui.modeHooks.clearMessageText) ctx.ui.modeHooks.clearMessageText(ctx);
}

void HideMessageWindow(EngineContext& ctx) {
  if (CNxSprite* window = ctx.display.overlayGroups[0]) window->Show(0);
}

void Wait(ScriptThread& t, int32_t frames) {
  t.waiting = 1;
  t.waitFrames = frames;
}

int Transition(EngineContext& ctx, ScriptThread& t, int slot) {
  int32_t kind = ReadOperand(t, ctx);
  std::array<char, kRuleNameBytes + 1> rule{};
  ReadString(rule, t);
  int32_t ms = ReadOperand(t, ctx);
  uint8_t keepText = ReadByte(t);
  if (t.Overran()) return 0;
  ClearPage(ctx);
  StartTransition(ctx, kind, rule.data(), FramesFor(ctx, ms), keepText);
  if (!keepText) {
    if (ctx.modes.jumpToUnread) ctx.text.held = HeldMessage{};
    else ClearMessage(ctx);
    HideMessageWindow(ctx);
  }
  Wait(t, ctx.display.transition.frames);
  const bool ownRun = IsSceneThread(ctx, t) || slot > 0 || ctx.modes.instantRun;
  if (ownRun && Hurry(ctx)) {
    // The prepared scene shows at the next frame, as a cut.
    ctx.display.transition.kind = 1;
    ctx.display.transition.frames = 0;
    t.waiting = 0;
    ctx.display.shownPictureCount = 0;
  }
  return 1;
}

int Effect(EngineContext& ctx, ScriptThread& t, int) {
  int32_t kind = ReadOperand(t, ctx);
  int32_t ms = ReadOperand(t, ctx);
  uint8_t keepText = ReadByte(t);
  if (t.Overran()) return 0;
  ClearPage(ctx);
  StartScreenEffect(ctx, kind, FramesFor(ctx, ms), keepText);
  if (!keepText) {
    if (ctx.modes.jumpToUnread) {
      ctx.text.held = HeldMessage{};
      HideMessageWindow(ctx);
    } else {
      ClearMessage(ctx);
    }
  }
  Wait(t, ctx.display.transition.frames);
  // Parallel slots keep their effects' length unless run to their end.
  if ((IsSceneThread(ctx, t) || ctx.modes.instantRun) && Hurry(ctx)) {
    ctx.modes.transitionActive = 0;
    ctx.display.transition.type = kTransitionScene;
    t.waiting = 0;
  }
  return 1;
}

int Filter(EngineContext& ctx, ScriptThread& t, int) {
  int32_t kind = ReadOperand(t, ctx);
  if (t.Overran()) return 0;
  ctx.display.filterRequest = 1;
  ctx.display.filterKind = kind;
  return 1;
}

}  // namespace

int PlayMovieCommand(EngineContext& ctx, ScriptThread& t, int) {
  std::string name = ReadStringValue(t, kMovieNameBytes);
  uint8_t skippable = ReadByte(t);
  if (t.Overran()) return 0;
  if (ctx.display.playMovie) {
    ctx.display.playMovie(ctx, t, name.c_str(), skippable != 0);
    return 1;
  }
  TV_DEBUG("display", "%s @%06x: movie \"%s\" (skippable %d): no movie player; the thread stops", t.traceName,
           t.cursor, name.c_str(), skippable);
  return 0;
}

int RunTransitionCommand(EngineContext& ctx, ScriptThread& t, int slot) {
  int sub = ReadByte(t);
  if (t.Overran()) return 0;
  switch (sub) {
    case 0: return Transition(ctx, t, slot);
    case 1: return Effect(ctx, t, slot);
    case 2: return Filter(ctx, t, slot);
    case 3: return PlayMovieCommand(ctx, t, slot);
  }
  TV_WARN("display", "%s @%06x: unknown transition command %d; the thread stops", t.traceName, t.cursor, sub);
  return 0;
}

}  // namespace tavok
