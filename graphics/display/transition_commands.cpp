#include "graphics/display/transition_commands.h"

#include <array>
#include <string>

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/transition.h"
#include "script/command_rows.h"

namespace tavok {

namespace {

constexpr size_t kRuleNameBytes = 255;
constexpr size_t kMovieNameBytes = 67;

bool IsSceneThread(EngineContext& ctx, const ScriptThread& t) {
  return &t == &ctx.script.threads[size_t(kSceneThread)];
}

// Skipping or "cut" effects: the request finishes within the frame.
bool Hurry(const EngineContext& ctx) {
  return ctx.modes.instantRun || ctx.modes.skipMode || ctx.systemData.screenEffect == 2;
}

void ClearPage(EngineContext& ctx) {
  if (ctx.modes.engineState != kModeSystemMenu)
    ctx.services.text.clearPageSurface(ctx);
}

void ClearMessage(EngineContext& ctx) {
  ctx.services.text.clearMessageText(ctx);
}

void HideMessageWindow(EngineContext& ctx) {
  if (CNxSprite* window = ctx.display.overlayGroups[0]) window->Show(0);
}

void Wait(ScriptThread& t, int32_t frames) {
  t.waiting = 1;
  t.waitFrames = frames;
}

int Transition(CommandCall& c) {
  EngineContext& ctx = c.ctx;
  ScriptThread& t = c.t;
  const int slot = c.slot;
  int32_t kind = c.in.Number();
  std::array<char, kRuleNameBytes + 1> rule{};
  c.in.String(rule);
  int32_t ms = c.in.Number();
  uint8_t keepText = c.in.Byte();
  if (c.in.Overran()) return 0;
  ClearPage(ctx);
  StartTransition(ctx, kind, rule.data(), ctx.modes.FramesFor(ms), keepText);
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

int Effect(CommandCall& c) {
  EngineContext& ctx = c.ctx;
  ScriptThread& t = c.t;
  int32_t kind = c.in.Number();
  int32_t ms = c.in.Number();
  uint8_t keepText = c.in.Byte();
  if (c.in.Overran()) return 0;
  ClearPage(ctx);
  StartScreenEffect(ctx, kind, ctx.modes.FramesFor(ms), keepText);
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

int Filter(CommandCall& c) {
  EngineContext& ctx = c.ctx;
  int32_t kind = c.in.Number();
  if (c.in.Overran()) return 0;
  ctx.display.filterRequest = 1;
  ctx.display.filterKind = kind;
  return 1;
}

}  // namespace

int PlayMovieCommand(CommandCall& c) {
  std::string name = c.in.String(kMovieNameBytes);
  uint8_t skippable = c.in.Byte();
  if (c.in.Overran()) return 0;
  // Without a movie player the thread stops (the fallback says so).
  return c.ctx.services.movie.playMovie(c.ctx, c.t, name.c_str(), skippable != 0);
}

namespace {

constexpr CommandRow kRows[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) {sub, mnemonic, signature, &handler},
#include "script/commands/transition_commands.inc"
#undef TAVOK_COMMAND
};
constexpr CommandRowIndex kIndex = IndexRows(kRows, commands::kGroupTransition);

}  // namespace

int RunTransitionCommand(EngineContext& ctx, ScriptThread& t, int slot) {
  return RunCommandRows(ctx, t, slot, kTransitionCommandRows);
}

const CommandRowGroup kTransitionCommandRows{&RunTransitionCommand, &kIndex, "transition"};

}  // namespace tavok
