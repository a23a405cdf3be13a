/*
 * Brings layer records to their sprites once a frame. UpdateLayer loads a pending pack, steps the
 * animations, decodes a newly chosen cell and then lets ApplyRequests consume the *Set flags that
 * say which values changed. After the layers come the queued draw requests, painted into cells
 * through the scratch layer, and then the filter request. A layer that fails to decode ends the
 * frame early, which leaves the draw and filter requests queued.
 */
#include "graphics/display/layer_update.h"

#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/layer_animation.h"
#include "graphics/display/layer_store.h"
#include "graphics/nx/image_pack.h"

namespace tavok {

namespace {

constexpr int kShownLayers = 310;  // the scratch layer 310 is never updated here

bool IsLinkedTo(const LayerSlot& k, int i) { return k.linked && k.parent == i && k.sprite; }

// Position, rotation and scale of a layer reach the layers linked to it.
void ApplyPosition(DisplayState& d, int i) {
  LayerSlot& s = d.layers[size_t(i)];
  int32_t x = s.x, y = s.y;
  // A linked layer's x and y are offsets from its parent: 20 under a parent at 100 is shown at
  // 120.
  if (s.linked && s.parent >= 0 && s.parent < kShownLayers) {
    x += d.layers[size_t(s.parent)].x;
    y += d.layers[size_t(s.parent)].y;
  }
  s.sprite->SetPicturePosition(x, y);
  for (int k = 0; k < kShownLayers; ++k) {
    LayerSlot& child = d.layers[size_t(k)];
    if (k != i && IsLinkedTo(child, i)) child.sprite->SetPicturePosition(child.x + s.x, child.y + s.y);
  }
}

void ApplyRotation(DisplayState& d, int i) {
  LayerSlot& s = d.layers[size_t(i)];
  bool smoothAllowed = s.rotate.active == 0;
  s.sprite->SetRotation(smoothAllowed, s.rotation);
  for (int k = 0; k < kShownLayers; ++k) {
    LayerSlot& child = d.layers[size_t(k)];
    if (k != i && IsLinkedTo(child, i)) child.sprite->SetRotation(smoothAllowed, child.rotation + s.rotation);
  }
}

void ApplyScale(DisplayState& d, int i) {
  LayerSlot& s = d.layers[size_t(i)];
  s.sprite->SetScale(s.scaleX, s.scaleY);
  for (int k = 0; k < kShownLayers; ++k) {
    LayerSlot& child = d.layers[size_t(k)];
    // Scales add their distance from 1 instead of multiplying: 1.5 under a parent of 2.0 gives 1.5
    // - 1 + 2.0 = 2.5.
    if (k != i && IsLinkedTo(child, i))
      child.sprite->SetScale(child.scaleX - 1 + s.scaleX, child.scaleY - 1 + s.scaleY);
  }
}

void StepMask(EngineContext& ctx, LayerSlot& s) {
  if (!MaskCellDue(s)) return;
  s.maskSurface.reset();
  std::unique_ptr<CNxSurface> mask = LoadImagePack(ctx.archives, s.maskName.data(), s.maskCell);
  if (mask) {
    s.maskSurface = std::move(mask);
    s.sprite->SetMask(s.maskSurface.get());
  } else {
    TV_DEBUG("display", "mask \"%s\" cell %d is not an 8-bit picture", s.maskName.data(), s.maskCell);
  }
  StepMaskCell(s);
}

void ApplyRequests(EngineContext& ctx, int i) {
  DisplayState& d = ctx.display;
  LayerSlot& s = d.layers[size_t(i)];
  if (s.positionSet) { s.positionSet = 0; ApplyPosition(d, i); }
  if (s.visibleSet) { s.visibleSet = 0; s.sprite->Show(s.visible); }
  if (s.sourceRectSet) { s.sourceRectSet = 0; s.sprite->SetSourceRect(&s.sourceRect); }
  if (s.rotationSet) {
    s.rotationSet = 0;
    // For a linked layer the request is only consumed; its rotation is added in when ApplyRotation
    // runs for the parent. Scale below works the same way.
    if (!s.linked) ApplyRotation(d, i);
  }
  if (s.scaleSet) {
    s.scaleSet = 0;
    if (!s.linked) ApplyScale(d, i);
  }
  if (s.opacitySet) { s.opacitySet = 0; s.sprite->SetOpacity(s.opacity); }
  if (s.blurSet) { s.blurSet = 0; s.sprite->SetBlur(s.blur); }
  if (s.textSet) {
    s.textSet = 0;
    ctx.services.text.drawLayerText(ctx, i, uint32_t(s.textColour), uint32_t(s.textShadow), s.textX, s.textY, s.textSize,
                      s.text.data());
  }
  if (s.maskActive) StepMask(ctx, s);
  if (s.waveSet) { s.waveSet = 0; s.sprite->SetWave(s.wavePhase, s.waveAmplitude, s.waveSpeed); }
  if (s.blendModeSet) {
    s.blendModeSet = 0;
    s.sprite->SetBlendMode(s.blendMode >= 1 && s.blendMode <= 6 ? s.blendMode : 0);
  }
}

// Group 0 marks a record LoadLayer has not filled yet, so the index ranges decide.
bool IsMainGroupLayer(const EngineContext& ctx, int i) {
  const LayerSlot& s = ctx.display.layers[size_t(i)];
  return s.group == 1 || (s.group == 0 && GroupOfLayer(ctx, i) == 1);
}

// One layer's frame; false when a picture could not be decoded.
bool UpdateLayer(EngineContext& ctx, int i, bool overlaysCoverScene) {
  DisplayState& d = ctx.display;
  LayerSlot& s = d.layers[size_t(i)];
  // The skipped layer keeps its flags and pending load, so they take effect once the overlays are
  // hidden.
  if (overlaysCoverScene && IsMainGroupLayer(ctx, i)) return true;
  if (s.reloadPending) {
    s.reloadPending = 0;
    if (!LoadLayer(ctx, i)) return false;
  }
  if (!s.sprite || !s.surface) return true;
  if (s.sprite->Parent() == d.filterSprite && !d.filterSprite->Visible()) return true;
  // Stepped before the cellSet test, so a cell chosen by an animation is decoded in the same
  // frame.
  StepTimedAnimations(s);
  StepCellAnimation(s);
  if (s.cellSet) {
    if (!DecodeLayerCell(ctx, i, s.cell)) return false;
    // Cleared only after success: a failed decode leaves it set and is tried again next frame.
    s.cellSet = 0;
    // The sprite now has a fresh surface and the full-screen source rect, so the stored values and
    // the text must be applied again.
    s.positionSet = s.visibleSet = s.sourceRectSet = s.rotationSet = s.scaleSet = 1;
    s.opacitySet = s.blurSet = s.textSet = 1;
  }
  ApplyRequests(ctx, i);
  return true;
}

}  // namespace

int UpdateLayers(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  if (!d.screen) return 1;
  bool overlaysCoverScene = d.overlayGroups[1]->Visible() || d.overlayGroups[2]->Visible();
  // Linked layers go first, so a parent's move in the second pass overwrites their positions with
  // its new one added.
  for (int pass = 0; pass < 2; ++pass) {
    bool linkedPass = pass == 0;
    for (int i = 0; i < kShownLayers; ++i) {
      if ((d.layers[size_t(i)].linked != 0) != linkedPass) continue;
      if (!UpdateLayer(ctx, i, overlaysCoverScene)) return 0;
    }
  }
  for (DrawRequest& r : d.drawRequests) {
    if (!LayerNameEmpty(r.name)) DrawImageOnLayer(ctx, r.layer, r.name.data(), r.x, r.y, r.scaleX, r.scaleY);
  }
  for (DrawRequest& r : d.drawRequests) r = DrawRequest{};
  if (d.filterRequest) {
    d.filterRequest = 0;
    d.filterSprite->SetFilterKind(d.filterKind >= 1 && d.filterKind <= 3 ? d.filterKind : 0);
    d.filterSprite->InvalidateContents();
  }
  return 1;
}

void DrawImageOnLayer(EngineContext& ctx, int i, const char* name, int32_t x, int32_t y, int32_t sx, int32_t sy) {
  DisplayState& d = ctx.display;
  if (i < 0 || i >= kScratchLayer || sx == 0 || sy == 0) return;
  LayerSlot& target = d.layers[size_t(i)];
  // The load comes first because it replaces the cell and clears the layer's draw history; done
  // later, it would lose this picture.
  if (target.reloadPending) {
    target.reloadPending = 0;
    LoadLayer(ctx, i);
  }
  if (!target.pack || target.pack->empty() || !target.surface) return;
  // Takes the first free history entry; with none free the picture is still drawn but not
  // recorded.
  for (DrawRequest& h : d.drawHistory) {
    if (LayerNameEmpty(h.name)) {
      h.layer = i;
      SetLayerName(h.name, name, std::strlen(name));
      h.x = x; h.y = y; h.scaleX = sx; h.scaleY = sy;
      break;
    }
  }
  LayerSlot& scratch = d.layers[kScratchLayer];
  SetLayerName(scratch.name, name, std::strlen(name));
  // LoadLayer also returns 1 for a missing file, after emptying the layer, so the surface and
  // sprite are tested too.
  if (LoadLayer(ctx, kScratchLayer) && scratch.surface && scratch.sprite) {
    NxRect src = scratch.sourceRect;
    int32_t w = src.Width(), h = src.Height();
    NxRect dest{0, 0, w, h};
    if (sx != 100 || sy != 100) {
      // A 200 wide picture at 50 percent becomes 100 wide with left = 50 and right = 150, before x
      // is added.
      int32_t w2 = int32_t(sx * 0.01 * w), h2 = int32_t(sy * 0.01 * h);
      dest.left = (w - w2) / 2;
      dest.top = (h - h2) / 2;
      dest.right = dest.left + w2;
      dest.bottom = dest.top + h2;
    }
    dest.Offset(x, y);
    NxBlt blt = scratch.sprite->GetBlt();
    if (d.smoothing) blt.flags |= kNxBltSmooth;
    // Calling through target.surface first gives the layer its own pixels, while Shown() below
    // reads the scratch cell without copying it.
    target.surface->SetOrigin(0, 0);
    target.surface->SetClipRect(nullptr);
    if (!target.surface->Blt(&dest, scratch.surface.Shown(), &src, &blt))
      TV_DEBUG("display", "layer %d: picture \"%s\" could not be drawn", i + 1, name);
    if (target.sprite) target.sprite->InvalidateContents();
  }
  scratch.name.fill(0);
  LoadLayer(ctx, kScratchLayer);  // an empty name empties the scratch layer
}

}  // namespace tavok
