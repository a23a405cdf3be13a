/*
 * Animates two still pictures on the two effect sprites, one call per step. Sprite O shows work
 * surface 0 and sprite N work surface 1; surfaces 2 and 3 keep untouched copies for the kinds that
 * rewrite pixels. Most kinds only set opacity, position, scale, wave or a rule on the sprites.
 * Several prepare their copies, rule or sprite order when the counter is 1 and rely on them later,
 * so a run has to pass through step 1.
 */
#include "graphics/display/transition_kinds.h"

#include <cstring>
#include <memory>

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/wipe_rule.h"

namespace tavok {

namespace {

constexpr NxRect kScreenRect{0, 0, 800, 600};

// One step's view of the display: the old picture O, the new picture N.
struct Step {
  EngineContext& ctx;
  DisplayState& d;
  int32_t counter;
  double t;
  CNxExtendSprite* O;
  CNxExtendSprite* N;

  // Fractions are cut off, so Fade and Rise need not add up to 255: at t = 0.5 both give 127. At t
  // = 1 they reach exactly 0 and 255.
  int32_t Fade() const { return int32_t(255 - 255 * t); }  // O's opacity
  int32_t Rise() const { return int32_t(255 * t); }        // N's opacity
  // Falls towards 0 as the run proceeds: 192 at t = 0.25, 0 at t = 1.
  int32_t Phase() const { return int32_t(256 - 256 * t); }
  // At the first step the new picture goes above the old one.
  void NewOnTop() const {
    if (counter != 1) return;
    O->SetZ(10);
    N->SetZ(11);
  }
};

void Opacity(CNxExtendSprite* s, int32_t opacity) {
  NxBlt b;
  b.flags = kNxBltOpacity;
  b.opacity = uint32_t(opacity);
  s->SetBlt(&b);
}

// The phase travels in the descriptor's colour field. A larger vague is passed for the soft rules
// (96 for kind 2) than for the hard-edged ones (1 for the procedural wipes).
void RuleBlt(CNxExtendSprite* s, uint32_t flags, const CNxSurface* rule, uint32_t vague, int32_t phase,
             int32_t opacity = 255) {
  NxBlt b;
  b.flags = flags;
  b.rule = rule;
  b.ruleX = b.ruleY = 0;
  b.vague = vague;
  b.colour = uint32_t(phase);
  b.opacity = uint32_t(opacity);
  s->SetBlt(&b);
}

// The procedural rules need an 8-bit rule of the screen's size; a rule
// picture of another size left by an earlier rule wipe is replaced first.
CNxSurface* ScreenRule(DisplayState& d) {
  // A surface that fits is handed back with its old contents, so the caller has to draw the rule
  // before using it for the first time in a run.
  CNxSurface* r = d.ruleSurface.get();
  if (r && r->GetBitCount() == 8 && r->GetWidth() == 800 && r->GetHeight() == 600) return r;
  auto fresh = std::make_unique<CNxSurface>(8);
  if (!fresh->Create(800, 600)) {
    TV_WARN("display", "no 800x600 rule surface for a procedural wipe");
    return nullptr;
  }
  d.ruleSurface = std::move(fresh);
  return d.ruleSurface.get();
}

// Origin and clip are reset first, since either one left over from earlier drawing would shift or
// cut the full-screen copy.
void Copy(CNxSurface& to, const CNxSurface& from) {
  to.SetOrigin(0, 0);
  to.SetClipRect(nullptr);
  to.Blt(&kScreenRect, &from, &kScreenRect, nullptr);
}

// Coarsens `from` (its rectangle `area`) into `to` through a w x h picture;
// a size that truncates to nothing leaves `to` as it is.
void Mosaic(CNxSurface& to, const CNxSurface& from, const NxRect& area, int32_t w, int32_t h) {
  // On the first of 160 steps MosaicIn asks for 200/160 = 1 by 150/160 = 0 pixels, which ends
  // here.
  if (w <= 0 || h <= 0) return;
  CNxSurface small(32);
  if (!small.Create(w, h)) {
    TV_WARN("display", "mosaic step: no %dx%d picture; the step keeps the last one", w, h);
    return;
  }
  NxRect whole{0, 0, w, h};
  small.Blt(&whole, &from, &area, nullptr);
  to.SetOrigin(0, 0);
  to.SetClipRect(nullptr);
  to.Blt(&kScreenRect, &small, &whole, nullptr);
}

// Row y of `from` into row y of `to`, shifted right by `shift` (left when
// negative); what the shifted row leaves uncovered keeps its pixels.
void ShiftedRow(CNxSurface& to, const CNxSurface& from, int32_t y, int32_t shift) {
  // A shift of -5 copies 795 pixels from column 5 to column 0; a shift of 5 copies them from
  // column 0 to column 5. Both surfaces must be 32-bit, and they must differ, as memcpy allows no
  // overlap.
  int32_t src = shift < 0 ? -shift : 0, dst = shift > 0 ? shift : 0;
  int32_t n = 800 - (shift < 0 ? -shift : shift);
  if (n <= 0) return;
  std::memcpy(to.Pixel32(dst, y), from.Pixel32(src, y), size_t(n) * 4);
}

void RowJitter(Step& s) {
  DisplayState& d = s.d;
  auto& random = d.transition.random;
  // The old picture's jitter grows while the new one's dies away: at t = 0.5 both ranges are 10,
  // giving shifts of 0 to 9. At t = 1 b is 0, so the new picture's rows are all copied back
  // unshifted.
  int32_t a = int32_t(20 * s.t), b = int32_t(20 - 20 * s.t);
  for (int32_t y = 0; y < 600; ++y) {
    uint32_t r = random(), r2 = random();
    // A range of 0 has to be caught, as the remainder by zero is undefined.
    int32_t dx = a ? int32_t(r % uint32_t(a)) : 0;
    int32_t ex = b ? int32_t(r2 % uint32_t(b)) : 0;
    if (y % 2) dx = -dx, ex = -ex;
    ShiftedRow(*d.workSurfaces[0], *d.workSurfaces[2], y, dx);
    ShiftedRow(*d.workSurfaces[1], *d.workSurfaces[3], y, ex);
  }
  // The rows were written straight into the surfaces, so the sprites have to be told that their
  // contents changed.
  s.O->InvalidateContents();
  s.N->InvalidateContents();
}

void Wipe(Step& s, int32_t kind) {
  CNxSurface* rule = ScreenRule(s.d);
  if (!rule) return;
  DrawWipeRule(*rule, kind, s.t);
  // The movement lies in the rule, redrawn at every step, so the phase stays fixed at 511.
  RuleBlt(s.O, kNxBltRule, rule, 1, 511);
}

void Interleaved(Step& s, int32_t kind) {
  CNxSurface* rule = ScreenRule(s.d);
  if (!rule) return;
  // The ramp does not depend on t: it is drawn once, and the falling phase moves the wipe across
  // it. The rule surface must therefore stay untouched until the run ends.
  if (s.counter == 1) DrawInterleavedRule(*rule, kind);
  RuleBlt(s.O, kNxBltRule | kNxBltOpacity, rule, 24, s.Phase(), s.Fade());
}

// Slides and pushes: positions of O and N as fractions of the screen.
void Slide(Step& s, int32_t kind) {
  // The new picture starts just off one edge and ends at 0: kind 30 comes from above (y = -450 at
  // t = 0.25), 31 from below, 32 from the left and 33 from the right.
  const double t = s.t;
  switch (kind) {
    case 30: s.N->SetPicturePosition(0, int32_t(600 * t - 600)); break;
    case 31: s.N->SetPicturePosition(0, int32_t(600 - 600 * t)); break;
    case 32: s.N->SetPicturePosition(int32_t(800 * t - 800), 0); break;
    case 33: s.N->SetPicturePosition(int32_t(800 - 800 * t), 0); break;
  }
}

void Push(Step& s, int32_t kind) {
  // Truncation towards zero makes the pictures overlap by a pixel at worst and leaves no gap. On
  // the first of 16 steps of kind 34, O sits at 37 and N at -562, so N's lower edge is at 38.
  const double t = s.t;
  switch (kind) {
    case 34: s.O->SetPicturePosition(0, int32_t(600 * t)); s.N->SetPicturePosition(0, int32_t(600 * t - 600)); break;
    case 35: s.O->SetPicturePosition(0, int32_t(-600 * t)); s.N->SetPicturePosition(0, int32_t(600 - 600 * t)); break;
    case 36: s.O->SetPicturePosition(int32_t(800 * t), 0); s.N->SetPicturePosition(int32_t(800 * t - 800), 0); break;
    case 37: s.O->SetPicturePosition(int32_t(-800 * t), 0); s.N->SetPicturePosition(int32_t(800 - 800 * t), 0); break;
  }
}

void FadeOut(Step& s, int32_t kind) {
  const double t = s.t;
  Opacity(s.O, s.Fade());
  switch (kind) {
    case 42: s.O->SetPicturePosition(0, int32_t(600 * t)); break;
    case 43: s.O->SetPicturePosition(0, int32_t(-600 * t)); break;
    case 44: s.O->SetPicturePosition(int32_t(800 * t), 0); break;
    case 45: s.O->SetPicturePosition(int32_t(-800 * t), 0); break;
  }
}

void MosaicIn(Step& s) {
  DisplayState& d = s.d;
  s.NewOnTop();
  if (s.counter == 1) {
    // Each step overwrites surface 1, so the source has to be kept apart; otherwise every step
    // would coarsen an already coarsened picture.
    Copy(*d.workSurfaces[2], *d.workSurfaces[1]);
    Opacity(s.O, 255);
  }
  Opacity(s.N, s.Rise());
  Mosaic(*d.workSurfaces[1], *d.workSurfaces[2], {4, 4, 796, 596}, int32_t(200 * s.t), int32_t(150 * s.t));
  s.N->InvalidateContents();
}

void MosaicOut(Step& s) {
  DisplayState& d = s.d;
  if (s.counter == 1) Copy(*d.workSurfaces[2], *d.workSurfaces[0]);
  Opacity(s.O, s.Fade());
  // At t = 1 the opacity is 0 and the mosaic size would be 0 x 0, so there is nothing to redraw.
  if (s.t < 1) {
    Mosaic(*d.workSurfaces[0], *d.workSurfaces[2], {4, 4, 796, 596}, int32_t(200 * (1 - s.t)),
           int32_t(150 * (1 - s.t)));
    s.O->InvalidateContents();
  }
}

// The old picture coarsens, then from the half on the new one sharpens.
void MosaicThrough(Step& s) {
  DisplayState& d = s.d;
  if (s.counter == 1) {
    Copy(*d.workSurfaces[2], *d.workSurfaces[0]);
    // The old sprite carries both halves of this kind, so the new one stays out of sight.
    s.N->Show(0);
    Opacity(s.O, 255);
  }
  const int32_t half = d.transition.frames / 2;
  // From here on the source is the new picture. With 8 frames, step 3 draws the old one through
  // 83x62 and step 4 the new one through 66x50, growing to 133x100 at step 8. The test is for
  // equality, so the counter must not jump over the half.
  if (s.counter == half) Copy(*d.workSurfaces[2], *d.workSurfaces[1]);
  const double scale = s.counter < half ? 1 - s.t : s.t;
  Mosaic(*d.workSurfaces[0], *d.workSurfaces[2], {6, 6, 794, 594}, int32_t(133 * scale), int32_t(100 * scale));
  s.O->InvalidateContents();
}

void Jitter(Step& s) {
  DisplayState& d = s.d;
  if (s.counter == 1) {
    Copy(*d.workSurfaces[2], *d.workSurfaces[0]);
    Copy(*d.workSurfaces[3], *d.workSurfaces[1]);
  }
  Opacity(s.O, s.Fade());
  Opacity(s.N, s.Rise());
  RowJitter(s);
}

}  // namespace

void ApplyTransitionStep(EngineContext& ctx, double t) {
  DisplayState& d = ctx.display;
  Step s{ctx, d, d.transition.counter, t, d.effectSprites[0], d.effectSprites[1]};
  const int32_t kind = d.transition.kind;
  switch (kind) {
    case 0: Opacity(s.O, s.Fade()); break;
    case 1: s.O->Show(0); break;
    case 2: RuleBlt(s.O, kNxBltRule | kNxBltOpacity, d.ruleSurface.get(), 96, s.Phase(), s.Fade()); break;
    case 19: case 20: Interleaved(s, kind); break;
    case 21:
      s.NewOnTop();
      Opacity(s.N, s.Rise());
      s.N->SetScale(2 - t, 2 - t);
      break;
    case 22:
      Opacity(s.O, s.Fade());
      s.O->SetScale(1 + t, 1 + t);
      Opacity(s.N, s.Rise());
      s.N->SetScale(2 - t, 2 - t);
      break;
    case 23:
      s.NewOnTop();
      Opacity(s.N, s.Rise());
      // The sprite gets its own phase back, so the step changes only the strength, from 150 down
      // to 0.
      s.N->SetWave(s.N->WavePhase(), int32_t(150 - 150 * t), 2);
      break;
    case 24:
      Opacity(s.O, s.Fade());
      s.O->SetWave(s.O->WavePhase(), int32_t(150 * t), 2);
      break;
    case 25: MosaicIn(s); break;
    case 26: MosaicOut(s); break;
    case 27: MosaicThrough(s); break;
    case 28: Jitter(s); break;
    case 30: case 31: case 32: case 33: s.NewOnTop(); Slide(s, kind); break;
    case 34: case 35: case 36: case 37: Push(s, kind); break;
    case 38: case 39: case 40: case 41:
      s.NewOnTop();
      // Kinds 38..41 are the slides 30..33 with a fade-in added.
      Slide(s, kind - 8);
      Opacity(s.N, s.Rise());
      break;
    case 42: case 43: case 44: case 45: FadeOut(s, kind); break;
    case 46: RuleBlt(s.O, kNxBltRule, d.ruleSurface.get(), 8, s.Phase()); break;
    default:
      if (kind >= 3 && kind <= 18) Wipe(s, kind);
      break;  // 29 and unknown kinds: the new scene shows at the end
  }
}

}  // namespace tavok
