/*
 * Turns script operands into transition, effect, filter and movie requests. A handler reads its
 * operands first and returns 0 if the code ended early, before it has changed any display state.
 * Transition and Effect then clear the page, fill the shared transition record, deal with the
 * message text and make the thread wait the record's length. Their last step cuts this short when
 * the reader is hurrying, so it has to follow the wait that it takes back.
 */
#include "graphics/display/transition_commands.h"

#include <array>
#include <string>

#include "common/log.h"
#include "graphics/display/transition.h"
#include "graphics/display/transition_command_view.h"
#include "script/command_rows.h"

namespace tavok {

namespace {

constexpr size_t kRuleNameBytes = 255;
constexpr size_t kMovieNameBytes = 67;

using TransitionCall = ViewCall<TransitionCommandView>;

// Compares addresses: the view refers to the engine's own scene thread, so only that very object
// matches.
bool IsSceneThread(const TransitionCall& c) { return &c.t == &c.state.sceneThread; }

// Skipping or "cut" effects: the request finishes within the frame.
bool Hurry(const TransitionCommandView& v) {
  return v.modes.instantRun || v.modes.skipMode || v.screenEffect == 2;
}

void ClearPage(const TransitionCommandView& v) {
  if (v.modes.engineState != kModeSystemMenu)
    v.link.services.text.clearPageSurface(v.link.engine);
}

void ClearMessage(const TransitionCommandView& v) {
  v.link.services.text.clearMessageText(v.link.engine);
}

void HideMessageWindow(const TransitionCommandView& v) {
  if (CNxSprite* window = v.messageWindow) window->Show(0);
}

void Wait(ScriptThread& t, int32_t frames) {
  t.waiting = 1;
  t.waitFrames = frames;
}

int Transition(TransitionCall& c) {
  const TransitionCommandView& v = c.state;
  ScriptThread& t = c.t;
  int32_t kind = c.in.Number();
  // One byte more than the longest name leaves room for the terminator, the same 256 as
  // TransitionRecord::ruleImage.
  std::array<char, kRuleNameBytes + 1> rule{};
  c.in.String(rule);
  int32_t ms = c.in.Number();
  uint8_t keepText = c.in.Byte();
  if (c.in.Overran()) return 0;
  ClearPage(v);
  StartTransition(v.transition, v.modes, kind, rule.data(), v.modes.FramesFor(ms), keepText);
  if (!keepText) {
    if (v.modes.jumpToUnread) v.dropHeldMessage(v.link.engine);
    else ClearMessage(v);
    HideMessageWindow(v);
  }
  Wait(t, v.transition.frames);
  // Parallel slots count here, unlike in Effect. A thread in slot 0 other than the scene thread is
  // shortened only by instantRun, not by skip mode or the player's setting.
  const bool ownRun = IsSceneThread(c) || c.slot > 0 || v.modes.instantRun;
  if (ownRun && Hurry(v)) {
    // The prepared scene shows at the next frame, as a cut.
    v.transition.kind = 1;
    // transitionActive stays set, because the set-up in the next UpdateDisplay still has to apply
    // the pending layer changes; only the animation is dropped.
    v.transition.frames = 0;
    t.waiting = 0;
    v.shownPictureCount = 0;
  }
  return 1;
}

int Effect(TransitionCall& c) {
  const TransitionCommandView& v = c.state;
  ScriptThread& t = c.t;
  int32_t kind = c.in.Number();
  int32_t ms = c.in.Number();
  uint8_t keepText = c.in.Byte();
  if (c.in.Overran()) return 0;
  ClearPage(v);
  StartScreenEffect(v.transition, v.modes, kind, v.modes.FramesFor(ms), keepText);
  if (!keepText) {
    // The window is hidden here only while jumping to unread text, whereas Transition hides it in
    // both cases.
    if (v.modes.jumpToUnread) {
      v.dropHeldMessage(v.link.engine);
      HideMessageWindow(v);
    } else {
      ClearMessage(v);
    }
  }
  Wait(t, v.transition.frames);
  // Parallel slots keep their effects' length unless run to their end.
  if ((IsSceneThread(c) || v.modes.instantRun) && Hurry(v)) {
    // An effect brings in no new scene, so the whole request can be withdrawn before UpdateDisplay
    // sees it.
    v.modes.transitionActive = 0;
    v.transition.type = kTransitionScene;
    t.waiting = 0;
  }
  return 1;
}

int Filter(TransitionCall& c) {
  int32_t kind = c.in.Number();
  if (c.in.Overran()) return 0;
  c.state.filterRequest = 1;
  c.state.filterKind = kind;
  return 1;
}

}  // namespace

int PlayMovieCommand(ViewCall<ServiceLink>& c) {
  std::string name = c.in.String(kMovieNameBytes);
  uint8_t skippable = c.in.Byte();
  if (c.in.Overran()) return 0;
  // Without a movie player the thread stops (the fallback says so).
  const ServiceLink& up = c.state;
  return up.services.movie.playMovie(up.engine, c.t, name.c_str(), skippable != 0);
}

namespace {

// Each handler's selector by the view it takes.
constexpr auto SelectorFor(int (*)(TransitionCall&)) { return &TransitionCommandViewOf; }
constexpr auto SelectorFor(int (*)(ViewCall<ServiceLink>&)) { return &MovieLinkOf; }

// Overload resolution on the handler's parameter type picks the selector, so a handler that takes
// a new kind of view needs its own SelectorFor before it can be listed.
constexpr CommandRow kRows[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) \
  {sub, mnemonic, signature, BindHandler<SelectorFor(&handler), &handler>()},
#include "script/commands/transition_commands.inc"
#undef TAVOK_COMMAND
};
constexpr CommandRowIndex kIndex = IndexRows(kRows, commands::kGroupTransition);

}  // namespace

int RunTransitionCommand(EngineContext& ctx, ScriptThread& t, int slot) {
  return RunCommandRows(ctx, t, slot, kTransitionRowGroup);
}

const CommandRowGroup kTransitionRowGroup{&RunTransitionCommand, &kIndex, "transition"};

}  // namespace tavok
