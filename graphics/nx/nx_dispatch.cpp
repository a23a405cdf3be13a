// Choice of the drawer routine from the flags of a blit (first match wins),
// and the dynamic drawer that caches its choice per surface.
#include "graphics/nx/nx_custom_draw.h"
#include "graphics/nx/nx_draw_common.h"
#include "graphics/nx/nx_surface.h"

namespace tavok::NxDrawLocal {

// Maps the flags of a blit to one drawer routine, and remembers the last choice for dynamic blits.
// DispatchBlt tests combinations in a fixed order: colour fills come first, and source plus
// destination alpha is tested before either alone. CNxDynamicDraw32::Blt refuses flags outside its
// own set, then selects one of four forwarding functions that call the drawer from
// DynamicVariantDraw32. Its key and routine pointer are guarded by lock_, which is held until the
// drawing is done.
int DispatchBlt(CNxCustomDraw& draw, CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr,
                const NxBlt& b) {
  const uint32_t f = b.flags;
  if (f == 0) return draw.Copy(d, dr, s, sr, b);
  // True only if all the given bits are set, so a pair of flags needs both.
  auto has = [f](uint32_t bits) { return (f & bits) == bits; };
  if (has(kNxBltColourFill)) {
    if (has(kNxBltSrcAlpha | kNxBltDestAlpha)) return draw.ColourCoverageDestAlpha(d, dr, s, sr, b);
    if (has(kNxBltBlur)) return draw.ColourBlurCoverage(d, dr, s, sr, b);
    if (has(kNxBltSrcAlpha)) return draw.ColourCoverage(d, dr, s, sr, b);
    if (has(kNxBltDestAlpha)) return draw.ColourDestAlpha(d, dr, s, sr, b);
    if (has(kNxBltMask)) return draw.MaskFill(d, dr, s, sr, b);
    return draw.ColourFill(d, dr, s, sr, b);
  }
  // Rule and blur are tested before the alpha flags because their routines look at the source
  // alpha flag themselves.
  if (has(kNxBltRule)) return draw.Rule(d, dr, s, sr, b);
  if (has(kNxBltBlur)) return draw.BlurCopy(d, dr, s, sr, b);
  if (has(kNxBltSrcAlpha | kNxBltDestAlpha)) return draw.AlphaDestAlpha(d, dr, s, sr, b);
  if (has(kNxBltSrcAlpha)) return draw.AlphaBlend(d, dr, s, sr, b);
  if (has(kNxBltDestAlpha)) return draw.OpacityDestAlpha(d, dr, s, sr, b);
  if (has(kNxBltMask)) return draw.MaskCopy(d, dr, s, sr, b);
  // Also reached with only modifiers such as smoothing or mirroring set.
  return draw.OpacityBlend(d, dr, s, sr, b);
}

namespace {

// The flags the dynamic drawer understands: opacity, destination and source
// alpha, smooth stretching, blend modes, mirroring.
constexpr uint32_t kDynamicFlags = kNxBltBlendMask | kNxBltOpacity | kNxBltDestAlpha | kNxBltSrcAlpha |
                                   kNxBltSmooth | kNxBltMirror | kNxBltFlip | kNxBltAlwaysBlend |
                                   kNxBltSmoothNoRepair | kNxBltDynamic;

// The four forwarders are free functions so that their addresses fit the Routine pointer.
int RunAlphaDest(CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr, const NxBlt& b) {
  return DynamicVariantDraw32()->AlphaDestAlpha(d, dr, s, sr, b);
}
int RunOpacityDest(CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr, const NxBlt& b) {
  return DynamicVariantDraw32()->OpacityDestAlpha(d, dr, s, sr, b);
}
int RunAlpha(CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr, const NxBlt& b) {
  return DynamicVariantDraw32()->AlphaBlend(d, dr, s, sr, b);
}
int RunOpacity(CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr, const NxBlt& b) {
  return DynamicVariantDraw32()->OpacityBlend(d, dr, s, sr, b);
}

}  // namespace

int CNxDynamicDraw32::Blt(CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr, const NxBlt& b) {
  // Fills, masks, rules and blurs are refused here with nothing drawn.
  if (b.flags & ~kDynamicFlags) return 0;
  std::lock_guard<std::mutex> hold(lock_);
  const bool stretched = !nx::SameSize(dr, sr);
  const bool reverse = sr.right < sr.left;
  if (!built_ || stretched != keyStretched_ || reverse != keyReverse_ || b.flags != keyFlags_) {
    // Pick the compiled variant for this key and keep it until the key changes.
    const bool srcAlpha = b.flags & kNxBltSrcAlpha, destAlpha = b.flags & kNxBltDestAlpha;
    // Only the two alpha bits decide; stretching and mirroring are worked out again from dr and sr
    // inside the routine.
    routine_ = destAlpha ? (srcAlpha ? RunAlphaDest : RunOpacityDest) : (srcAlpha ? RunAlpha : RunOpacity);
    keyStretched_ = stretched;
    keyReverse_ = reverse;
    keyFlags_ = b.flags;
    built_ = true;
  }
  return routine_(d, dr, s, sr, b);
}

}  // namespace tavok::NxDrawLocal
