/*
 * Plays scene transitions and hands screen effects to StepScreenEffect. SetUp snapshots the old
 * scene, applies the layer changes, snapshots the new scene and hides the live one. StepTransition
 * then raises the counter and passes its fraction of the frames to ApplyTransitionStep, until End
 * shows the live scene again. Counter 0 means set-up is still due, and sceneHidden records that
 * the live scene must be brought back.
 */
#include "graphics/display/transition.h"

#include <algorithm>
#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/layer_update.h"
#include "graphics/display/screen_effect.h"
#include "graphics/display/transition_kinds.h"
#include "graphics/nx/image_pack.h"

namespace tavok {

namespace {

constexpr NxRect kScreenRect{0, 0, 800, 600};
constexpr int32_t kOldZ = 11, kNewZ = 10;

void Record(TransitionRecord& r, ModeFlags& modes, int32_t type, int32_t kind, int32_t frames, int32_t keepText) {
  modes.transitionActive = 1;
  r.type = type;
  r.counter = 0;
  r.kind = kind;
  // Negative lengths become 0, which ends the transition on its first step.
  r.frames = std::max(frames, 0);
  r.keepText = keepText ? 1 : 0;
}

// Scale and position may be left over from a shake, which uses the first effect sprite.
void PrepareEffectSprite(DisplayState& d, CNxExtendSprite* e, int32_t z) {
  e->Show(1);
  e->SetZ(z);
  e->SetScale(1, 1);
  e->SetPicturePosition(0, 0);
  NxBlt opaque;
  opaque.flags = kNxBltOpacity;
  opaque.opacity = 255;
  e->SetBlt(&opaque);
  e->SetWave(e->WavePhase(), 0, 0);
  e->SetSmoothing(d.smoothing != 0);
}

// The rule picture of kinds 2 and 46; a pack that gives no 8-bit picture
// turns the transition into a crossfade over a blank rule.
void LoadRule(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  TransitionRecord& r = d.transition;
  d.ruleSurface.reset();
  d.ruleSurface = LoadImagePack(ctx.archives, r.ruleImage.data(), 1);
  if (d.ruleSurface) return;
  TV_DEBUG("display", "transition kind %d: rule picture \"%s\" gives no 8-bit picture; crossfading instead", r.kind,
           r.ruleImage.data());
  // Changed in the record, so the later steps crossfade too.
  r.kind = 0;
  d.ruleSurface = std::make_unique<CNxSurface>(8);
  if (!d.ruleSurface->Create(800, 600)) d.ruleSurface.reset();
}

bool SetUp(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  TransitionRecord& r = d.transition;
  CNxSprite* window = d.overlayGroups[0];
  if (window->Visible()) window->Show(r.keepText);
  TakeSnapshot(ctx, *d.workSurfaces[0]);
  // Must lie between the snapshots: the first shows the scene before the pending changes, the
  // second after them.
  if (!UpdateLayers(ctx)) {
    TV_DEBUG("display", "transition kind %d: the layer update failed; the set-up runs again next frame", r.kind);
    return false;
  }
  TakeSnapshot(ctx, *d.workSurfaces[1]);
  PrepareEffectSprite(d, d.effectSprites[0], kOldZ);
  PrepareEffectSprite(d, d.effectSprites[1], kNewZ);
  if (r.kind == 2 || r.kind == 46) LoadRule(ctx);
  if (r.kind < 0 || r.kind >= kTransitionKindCount)
    TV_DEBUG("display", "transition kind %d is not one of 0..46: the new scene shows at the end", r.kind);
  // Comes last because UpdateLayer skips main layers while the filter sprite is hidden.
  HideLiveScene(d);
  return true;
}

void End(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  ctx.modes.transitionActive = 0;
  ShowLiveScene(d);
  // Lets LoadLayer list shown pictures from the start again.
  d.shownPictureCount = 0;
}

}  // namespace

void HideLiveScene(DisplayState& d) {
  d.filterSprite->Show(0);
  d.transition.sceneHidden = true;
}

void ShowLiveScene(DisplayState& d) {
  d.effectSprites[0]->Show(0);
  d.effectSprites[1]->Show(0);
  d.filterSprite->Show(1);
  d.transition.sceneHidden = false;
}

void StartTransition(TransitionRecord& r, ModeFlags& modes, int32_t kind, const char* ruleImage, int32_t frames,
                     int32_t keepText) {
  Record(r, modes, kTransitionScene, kind, frames, keepText);
  auto& rule = r.ruleImage;
  rule.fill(0);
  // The zero fill and the size - 1 limit keep the name terminated.
  if (ruleImage) std::strncpy(rule.data(), ruleImage, rule.size() - 1);
}

void StartScreenEffect(TransitionRecord& r, ModeFlags& modes, int32_t kind, int32_t frames, int32_t keepText) {
  Record(r, modes, kTransitionEffect, kind, frames, keepText);
}

void TakeSnapshot(EngineContext& ctx, CNxSurface& surface) {
  CNxFilterSprite* scene = ctx.display.filterSprite;
  surface.SetOrigin(0, 0);
  surface.SetClipRect(nullptr);
  // Opaque black shows wherever no layer covers the scene.
  surface.FillRect(nullptr, 0xFF000000u);
  scene->SortChildren(true);
  scene->Render(&surface, scene->Rect());
}

int StepTransition(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  TransitionRecord& r = d.transition;
  if (!ctx.modes.transitionActive) {
    // Skipping clears the flag of a running transition or effect: the live
    // scene must not stay hidden behind its pictures.
    if (r.sceneHidden && d.screen) {
      TV_DEBUG("display", "transition kind %d stopped at step %d of %d: the live scene shows", r.kind, r.counter,
               r.frames);
      ShowLiveScene(d);
    }
    return 1;
  }
  if (!d.screen || !d.workSurfaces[0] || !d.workSurfaces[1]) {
    TV_WARN("display", "no screen or work surfaces: transition kind %d ends at once", r.kind);
    ctx.modes.transitionActive = 0;
    return 1;
  }
  if (r.type == kTransitionEffect) {
    StepScreenEffect(ctx);
    return 1;
  }
  if (r.counter == 0 && !SetUp(ctx)) return 0;
  // With 0 frames this ends right after set-up and keeps the division below from dividing by 0.
  if (r.counter >= r.frames) {
    End(ctx);
    return 1;
  }
  r.counter += 1;
  // For 4 frames t runs 0.25, 0.5, 0.75, 1; the fifth call ends the transition.
  const double t = double(r.counter) / double(r.frames);
  ApplyTransitionStep(ctx, t);
  return 1;
}

int UpdateDisplay(EngineContext& ctx) {
  // Steps first, so SetUp can take the old scene before the layer update changes it.
  if (!StepTransition(ctx)) return 0;
  return UpdateLayers(ctx);
}

void CancelTransition(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  // A running screen effect is left to finish.
  if (!ctx.modes.transitionActive || d.transition.type != kTransitionScene) return;
  ctx.modes.transitionActive = 0;
  if (d.screen) ShowLiveScene(d);
}

}  // namespace tavok
