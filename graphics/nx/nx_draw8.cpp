// The drawer of 8-bit destinations (masks, coverage, rules): copies, stretches,
// masked copies, opaque fills and blur; every blend fails here.
#include <cstring>

#include "graphics/nx/nx_custom_draw.h"
#include "graphics/nx/nx_draw_common.h"
#include "graphics/nx/nx_row_order.h"
#include "graphics/nx/nx_tables.h"

namespace tavok::NxDrawLocal {
namespace {

using namespace tavok::nx;

// Fills the visible part of dr with the low byte of colour. The rectangle is moved by the surface
// origin and cut to the clip rectangle first, so a fully hidden one writes nothing.
void Fill8(CNxSurface& d, const NxRect& dr, uint32_t colour) {
  const NxRect r = ClipDest(dr, d.GetOriginX(), d.GetOriginY(), d.GetClipRect());
  if (r.IsEmpty()) return;
  const int32_t w = r.Width(), pitch = d.GetPitch();
  if (w == d.GetWidth() && (pitch == w || pitch == -w)) {  // whole rows next to each other: one run
    // With a negative pitch the bottom row has the lowest address, so the single run has to start
    // there to cover the rows upwards.
    std::memset(d.Pixel8(r.left, pitch < 0 ? r.bottom - 1 : r.top), int(colour & 0xFF), size_t(w) * size_t(r.Height()));
    return;
  }
  const RowOrder order = MemoryOrder(d, nullptr, r.Height());
  // The entries of order are row offsets from r.top, and each row is set separately so that bytes
  // outside the rectangle stay untouched.
  for (int32_t k = 0; k < r.Height(); ++k) std::memset(d.Pixel8(r.left, r.top + order[k]), int(colour & 0xFF), size_t(w));
}

// The drawer holds no state. Each operation returns 1 when the request is settled, even if
// clipping or zero opacity left nothing to draw, and 0 when it refuses; a refusal comes before the
// first write, so the destination is then unchanged.
class CNxCustomDraw8 final : public CNxCustomDraw {
 public:
  int Copy(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    if (s.GetBitCount() != 8) return 0;
    // Equal sizes need no interpolation. UseSmooth also turns down shrinking to half or less: 100
    // source columns onto 51 are smoothed, onto 50 they take the nearest-sample path below.
    const bool smooth = !SameSize(dr, sr) && UseSmooth(dr, sr, b);
    ClipPair cp;
    if (!ClipFor(d, dr, s, sr, smooth, cp)) return 1;
    const int n = cp.x.count;
    if (smooth) {
      SmoothColumns cols;
      // Column positions and weights are the same for every row, so they are worked out once.
      cols.Build(cp.x);
      const RowOrder order = MemoryOrder(d, &s, cp.y.count);
      for (int32_t w = 0; w < cp.y.count; ++w) {
        const int32_t j = order[w];
        int32_t y0, y1;
        uint32_t fy;
        // fy is the top byte of the position's fraction, so a row halfway between two source rows
        // gets 128. Past the last source row y1 stays on the edge row.
        SmoothRowsAt(cp.y, j, y0, y1, fy);
        const uint8_t *r0 = s.Pixel8(0, y0), *r1 = s.Pixel8(0, y1);
        uint8_t* dp = d.Pixel8(cp.x.dst, cp.y.dst + j);
        for (int i = 0; i < n; ++i) {
          // Both source rows are mixed horizontally first, then the two results vertically by fy.
          const uint32_t top = BlendChannel(r0[cols.xi[i]], r0[cols.xn[i]], cols.fx[i]);
          const uint32_t bottom = BlendChannel(r1[cols.xi[i]], r1[cols.xn[i]], cols.fx[i]);
          dp[i] = uint8_t(BlendChannel(top, bottom, fy));
        }
      }
      return 1;
    }
    std::vector<int32_t> xs(n);
    for (int i = 0; i < n; ++i) xs[i] = cp.x.Sample(i);
    // Only an unstretched, unmirrored row has consecutive source columns, which is what lets
    // memcpy replace the lookup through xs.
    const bool forward = cp.x.Exact() && !cp.x.reverse;
    const RowOrder order = MemoryOrder(d, &s, cp.y.count);
    for (int32_t w = 0; w < cp.y.count; ++w) {
      const int32_t j = order[w];
      const uint8_t* row = s.Pixel8(0, cp.y.Sample(j));
      uint8_t* dp = d.Pixel8(cp.x.dst, cp.y.dst + j);
      if (forward) std::memcpy(dp, row + xs[0], size_t(n));
      else for (int i = 0; i < n; ++i) dp[i] = row[xs[i]];
    }
    return 1;
  }

  // Opacity 0 succeeds without drawing whatever the blend mode. Otherwise only full opacity in
  // mode 0 is accepted, as that equals a copy; kNxBltAlwaysBlend rules out even this shortcut.
  int OpacityBlend(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    const uint32_t op = OpacityOf(b);
    if (op > 255) return 0;
    if (op == 0) return 1;
    if (op == 255 && BlendMode(b) == 0 && !(b.flags & kNxBltAlwaysBlend)) return Copy(d, dr, s, sr, b);
    return 0;
  }

  // Takes the bits set in the mask from the source and keeps the destination's other bits. With
  // mask 0x0F, source 0xAB and destination 0xCD the result is 0xCB. Stretching is refused, but
  // mirroring is handled.
  int MaskCopy(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    if (!SameSize(dr, sr)) return 0;
    ClipPair cp;
    if (!ClipFor(d, dr, s, sr, false, cp)) return 1;
    const uint32_t mask = b.mask;
    const int32_t sx = cp.x.Sample(0);
    // sx is the source column of the first visible destination pixel; a mirrored blit walks left
    // from it.
    const int sdir = cp.x.reverse ? -1 : 1;
    const RowOrder order = MemoryOrder(d, &s, cp.y.count);
    for (int32_t w = 0; w < cp.y.count; ++w) {
      const int32_t j = order[w];
      uint8_t* dp = d.Pixel8(cp.x.dst, cp.y.dst + j);
      const int32_t sy = cp.y.Sample(j);
      for (int i = 0; i < cp.x.count; ++i) {
        // Only the low byte of the result is stored, so a 32-bit source contributes just its blue
        // channel.
        const uint32_t sv = s.GetBitCount() == 8 ? s.Pixel8(sx, sy)[i * sdir] : s.Pixel32(sx, sy)[i * sdir];
        dp[i] = uint8_t((sv & mask) | (dp[i] & ~mask));
      }
    }
    return 1;
  }

  int BlurCopy(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    NxBlt plain = b;
    // Without the blur flag, a radius of 0 is handled as an ordinary opacity blit, stretching
    // included.
    plain.flags &= ~kNxBltBlur;
    if (b.blurRadius == 0) return OpacityBlend(d, dr, s, sr, plain);
    const uint32_t op = OpacityOf(b);
    // These checks precede the opacity 0 shortcut, so an unsupported source or mode is refused
    // even when nothing would be drawn.
    if (op > 255 || BlendMode(b) != 0 || s.GetBitCount() != 8 || !SameSize(dr, sr)) return 0;
    if (op == 0) return 1;
    if (op != 255 || (b.flags & (kNxBltAlwaysBlend | kNxBltSrcAlpha))) return 0;
    ClipPair cp;
    if (!ClipFor(d, dr, s, sr, false, cp)) return 1;
    const int n = cp.x.count;
    // In a mirrored blit the first sample is the rightmost one, so the smaller end gives the left
    // column that BoxBlurRow counts from.
    const int32_t x0 = std::min(cp.x.Sample(0), cp.x.Sample(n - 1));
    std::vector<uint8_t> blurred(n);
    const RowOrder order = MemoryOrder(d, &s, cp.y.count);
    for (int32_t w = 0; w < cp.y.count; ++w) {
      const int32_t j = order[w];
      // The whole source row is passed, not just the clipped span, so pixels beside the visible
      // part still feed the blur.
      BoxBlurRow(s.GetRow(cp.y.Sample(j)), s.GetWidth(), 1, b.blurRadius, x0, n, blurred.data());
      uint8_t* dp = d.Pixel8(cp.x.dst, cp.y.dst + j);
      // The blurred values run left to right in source order. With x0 = 10 and n = 4, a mirrored
      // row starts with blurred[3], which is column 13.
      for (int i = 0; i < n; ++i) dp[i] = cp.x.reverse ? blurred[n - 1 - i] : blurred[i];
    }
    return 1;
  }

  // The alpha byte of the colour is ignored here, unlike in ColourFill: the low byte is written
  // even when alpha is 0.
  int FillRect(Surface& d, const NxRect& dr, const Surface&, const NxRect&, const NxBlt& b) override {
    Fill8(d, dr, b.colour);
    return 1;
  }

  // The top byte of the colour is its alpha: 0 succeeds without drawing, and partial alpha is
  // refused.
  int ColourFill(Surface& d, const NxRect& dr, const Surface&, const NxRect&, const NxBlt& b) override {
    const uint32_t alpha = b.colour >> 24;
    if (alpha == 0) return 1;
    if (alpha != 255 || BlendMode(b) != 0) return 0;  // an opaque normal fill is a plain fill
    Fill8(d, dr, b.colour);
    return 1;
  }

  // Everything else needs a 32-bit destination.
  int Rule(Surface&, const NxRect&, const Surface&, const NxRect&, const NxBlt&) override { return 0; }
  int MaskFill(Surface&, const NxRect&, const Surface&, const NxRect&, const NxBlt&) override { return 0; }
  int AlphaBlend(Surface&, const NxRect&, const Surface&, const NxRect&, const NxBlt&) override { return 0; }
  int OpacityDestAlpha(Surface&, const NxRect&, const Surface&, const NxRect&, const NxBlt&) override { return 0; }
  int AlphaDestAlpha(Surface&, const NxRect&, const Surface&, const NxRect&, const NxBlt&) override { return 0; }
  int ColourBlurCoverage(Surface&, const NxRect&, const Surface&, const NxRect&, const NxBlt&) override { return 0; }
  int ColourCoverage(Surface&, const NxRect&, const Surface&, const NxRect&, const NxBlt&) override { return 0; }
  int ColourDestAlpha(Surface&, const NxRect&, const Surface&, const NxRect&, const NxBlt&) override { return 0; }
  int ColourCoverageDestAlpha(Surface&, const NxRect&, const Surface&, const NxRect&, const NxBlt&) override {
    return 0;
  }
  int GreyFilter(Surface&, const NxRect&, const NxFilterBlt&) override { return 0; }
  int ToneFilter(Surface&, const NxRect&, const NxFilterBlt&) override { return 0; }
  int HlsFilter(Surface&, const NxRect&, const NxFilterBlt&) override { return 0; }
  int NegativeFilter(Surface&, const NxRect&, const NxFilterBlt&) override { return 0; }
};

}  // namespace

// All callers share this one static instance, created on the first call; they must not delete it.
CNxCustomDraw* CustomDraw8() {
  static CNxCustomDraw8 draw;
  return &draw;
}

}  // namespace tavok::NxDrawLocal
