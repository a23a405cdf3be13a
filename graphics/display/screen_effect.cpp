/*
 * Runs a screen effect on a still picture of the main scene. On the call with counter 0, Freeze
 * copies the scene into the first work surface and hides the live one; ApplyKind then moves or
 * recolours that picture as the counter rises. Once the counter has reached the frame count, the
 * live scene is shown again and transitionActive is cleared.
 */
#include "graphics/display/screen_effect.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/transition.h"

namespace tavok {

namespace {

// At 1.025 an 800x600 picture has 10 and 7.5 pixels to spare per side, enough for offsets down to
// -5.
struct Shake {
  double scale;
  uint32_t span;  // offsets run from -span/2 to span/2 - 1
};
// The enlarged picture hides the screen's edges at every offset of its shake.
constexpr Shake kShakes[3] = {{1.025, 10}, {1.05, 20}, {1.075, 40}};

void Freeze(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  CNxSprite* window = d.overlayGroups[0];
  if (window->Visible()) window->Show(d.transition.keepText);
  TakeSnapshot(ctx, *d.workSurfaces[0]);
  CNxExtendSprite* e = d.effectSprites[0];
  d.effectSprites[1]->Show(0);  // the new picture of an interrupted transition
  e->Show(1);
  e->SetZ(0);
  e->SetBlt(nullptr);
  e->SetScale(1, 1);
  e->SetPicturePosition(0, 0);
  e->SetWave(e->WavePhase(), 0, 0);
  if (d.transition.kind < 0 || d.transition.kind >= kScreenEffectKindCount)
    TV_DEBUG("display", "screen effect kind %d is not one of 0..5: the scene stays frozen", d.transition.kind);
  HideLiveScene(d);
}

void ApplyKind(DisplayState& d, int32_t counter) {
  CNxExtendSprite* e = d.effectSprites[0];
  CNxSurface& frozen = *d.workSurfaces[0];
  const int32_t kind = d.transition.kind;
  if (kind >= 0 && kind <= 2) {
    const Shake& s = kShakes[kind];
    if (counter == 1) e->SetScale(s.scale, s.scale);
    auto& random = d.transition.random;
    uint32_t r = random(), r2 = random();
    int32_t half = int32_t(s.span / 2);
    // With a span of 10, a random 37 gives 7 - 5 = 2.
    e->SetPicturePosition(int32_t(r % s.span) - half, int32_t(r2 % s.span) - half);
    return;
  }
  // Recoloured once, at the first step, since the changed surface stays as it is.
  if (counter != 1 || kind < 3 || kind > 5) return;  // 6 and above: frozen only
  frozen.SetOrigin(0, 0);
  frozen.SetClipRect(nullptr);
  if (kind == 3) {
    NxFilterBlt negative;
    negative.flags = kNxFilterNegative;
    frozen.Filter(nullptr, negative);
  } else {
    frozen.FillRect(nullptr, kind == 4 ? 0xFFFF0000u : 0xFFFFFFFFu);
  }
  e->InvalidateContents();
}

}  // namespace

void StepScreenEffect(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  TransitionRecord& r = d.transition;
  if (r.counter == 0) Freeze(ctx);
  if (r.counter >= r.frames) {
    ctx.modes.transitionActive = 0;
    ShowLiveScene(d);
    return;
  }
  r.counter += 1;
  ApplyKind(d, r.counter);
}

}  // namespace tavok
