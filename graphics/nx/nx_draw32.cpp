// The drawer of 32-bit destinations: every routine of the table, built on the
// row kernels of nx_kernels.h (scalar reference or SIMD) for the hot loops.
#include <cstring>

#include "common/log.h"
#include "graphics/nx/nx_custom_draw.h"
#include "graphics/nx/nx_draw_common.h"
#include "graphics/nx/nx_draw_rows.h"
#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_row_order.h"
#include "graphics/nx/nx_tables.h"

namespace tavok::NxDrawLocal {
namespace {

using namespace tavok::nx;

// Draws blits, fills and filters into 32-bit surfaces. A typical routine first refuses unsupported
// input with 0, returns 1 early when nothing would change, clips, and then hands rows to a kernel
// from ActiveKernels in the sequence given by MemoryOrder. Copies, opacity, source-alpha and
// destination-alpha blends share BlendRows and differ in the callable they pass to it.
// Intermediate rows live in scratch buffers, slot 0 for pixels and slot 1 for bytes. CustomDraw32
// and DynamicVariantDraw32 return two static instances of the same class that differ only in
// stretchAll_.
uint32_t* DestRow(CNxSurface& d, const ClipPair& cp, int32_t j) { return d.Pixel32(cp.x.dst, cp.y.dst + j); }

// For a mirrored row s points at the rightmost sample and is read leftwards: with n = 3 and sdir =
// -1 it reads s[0], s[-1], s[-2].
void StoreRow(uint32_t* d, const uint32_t* s, int n, int sdir) {
  if (sdir == 1) {
    std::memcpy(d, s, size_t(n) * 4);
  } else {
    for (int i = 0; i < n; ++i) d[i] = s[i * sdir];
  }
}

// Shared body of copies and opacity / source-alpha blends, same size or
// stretched; `apply` gets (dest row, source samples, count, direction).
template <typename Apply>
int BlendRows(CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr, const NxBlt& b, bool repair,
              Apply apply, bool plainStore = false) {
  const bool smooth = !SameSize(dr, sr) && UseSmooth(dr, sr, b);
  ClipPair cp;
  // Nothing left after clipping is a success, not an error.
  if (!ClipFor(d, dr, s, sr, smooth, cp)) return 1;
  const int n = cp.x.count;
  SourceRows rows(s, cp);
  const RowOrder order = MemoryOrder(d, &s, cp.y.count);
  if (smooth) {
    SmoothColumns cols;
    cols.Build(cp.x);
    uint32_t* tmp = ScratchRow<uint32_t>(0, n);
    const RowKernels& k = ActiveKernels();
    if (!repair) {
      // Separable: each source row is interpolated across once, then rows are mixed.
      LerpRowCache cache(rows, cols, n);
      for (int32_t w = 0; w < cp.y.count; ++w) {
        // w counts steps while j is the row within the clip; the destination address and the
        // source rows are both derived from j, so the two stay matched in whatever order rows are
        // walked.
        const int32_t j = order[w];
        int32_t y0, y1;
        uint32_t fy;
        SmoothRowsAt(cp.y, j, y0, y1, fy);
        // Each call names the other row of the pair as well, since top and bottom must both still
        // be valid when they are mixed below.
        const uint32_t* top = cache.Get(y0, y1);
        const uint32_t* bottom = cache.Get(y1, y0);
        // Skips apply altogether, so plainStore may only be set when apply would merely store the
        // row, as Copy does with StoreRow.
        if (plainStore) {
          k.vlerpRow(DestRow(d, cp, j), top, bottom, n, fy);  // mixed straight into place
          continue;
        }
        k.vlerpRow(tmp, top, bottom, n, fy);
        // tmp already holds one finished sample per destination pixel from left to right, so the
        // direction is 1 even for a mirrored source.
        apply(DestRow(d, cp, j), tmp, n, 1);
      }
      return 1;
    }
    for (int32_t w = 0; w < cp.y.count; ++w) {
      const int32_t j = order[w];
      int32_t y0, y1;
      uint32_t fy;
      SmoothRowsAt(cp.y, j, y0, y1, fy);
      // With repair the kernel takes both raw source rows and interpolates across and down in one
      // call, so rows interpolated across are not shared between lines as in the branch above.
      k.smoothRow(tmp, rows.FullRow(y0, 1), rows.FullRow(y1, 2), cols.xi.data(), cols.xn.data(), cols.fx.data(), n,
                  fy, repair ? 1 : 0);
      apply(DestRow(d, cp, j), tmp, n, 1);
    }
    return 1;
  }
  // Same-size and unsmoothed stretched blits end up here; Samples supplies the row and also sets
  // the direction in which it is to be read.
  for (int32_t k = 0; k < cp.y.count; ++k) {
    const int32_t j = order[k];
    int sdir;
    const uint32_t* src = rows.Samples(j, sdir);
    apply(DestRow(d, cp, j), src, n, sdir);
  }
  return 1;
}

// Stores the word into every pixel of r (already clipped). Rows that follow
// each other in memory are filled as one run; a word of four equal bytes is a
// memset.
void FillPlain(CNxSurface& d, const NxRect& r, uint32_t colour) {
  const int32_t w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  // 0x80808080 passes, 0xFF000000 does not: its low byte is 0, and 0 repeated four times is a
  // different word.
  const bool bytesEqual = colour == (colour & 0xFF) * 0x01010101u;
  const int32_t pitch = d.GetPitch();
  // A full-width rectangle with no padding between rows is one unbroken run, in either row order.
  if (w == d.GetWidth() && (pitch == 4 * w || pitch == -4 * w)) {
    // With a negative pitch the bottom row has the lowest address, so the upward run has to start
    // there.
    uint32_t* first = d.Pixel32(r.left, pitch < 0 ? r.bottom - 1 : r.top);  // lowest in memory
    const size_t n = size_t(w) * size_t(h);
    if (bytesEqual) std::memset(first, int(colour & 0xFF), n * 4);
    else ActiveKernels().storeRow(first, int(n), colour);
    return;
  }
  auto store = ActiveKernels().storeRow;
  const RowOrder order = MemoryOrder(d, nullptr, h);
  for (int32_t k = 0; k < h; ++k) {
    uint32_t* p = d.Pixel32(r.left, r.top + order[k]);
    if (bytesEqual) std::memset(p, int(colour & 0xFF), size_t(w) * 4);
    else store(p, w, colour);
  }
}

// Whole rows of equal pitch, walked forwards: one block move (copies between
// full-width surfaces, the common case of a layer or a frame).
bool CopyBlock(CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr) {
  // Mirrored, flipped, stretched or 8-bit sources need work on each pixel and are left to the
  // caller's general path.
  if (s.GetBitCount() != 32 || !SameSize(dr, sr) || sr.right < sr.left || sr.bottom < sr.top) return false;
  ClipPair cp;
  // An empty clip also gives false; Copy then goes on to BlendRows, which clips again and reports
  // success.
  if (!ClipFor(d, dr, s, sr, false, cp)) return false;
  // A clipped width equal to both surface widths implies that both sides start at column 0, which
  // lets the row pointers below serve as the block's start.
  if (cp.x.count != d.GetWidth() || cp.x.count != s.GetWidth() || d.GetPitch() != s.GetPitch() ||
      (d.GetPitch() != -4 * d.GetWidth() && d.GetPitch() != 4 * d.GetWidth()))
    return false;
  const int32_t rows = cp.y.count;
  const uint8_t* from = s.GetRow(cp.y.Sample(0));
  uint8_t* to = d.GetRow(cp.y.dst);
  if (d.GetPitch() < 0) {  // bottom-up: the last row is lowest in memory
    from = s.GetRow(cp.y.Sample(rows - 1));
    to = d.GetRow(cp.y.dst + rows - 1);
  }
  // memmove rather than memcpy, so source and destination may overlap. A 640 by 480 surface moves
  // 1,228,800 bytes.
  std::memmove(to, from, size_t(rows) * size_t(cp.x.count) * 4);
  return true;
}

// Without stretchAll_, stretched rectangles are refused for blend modes and for destination alpha.
// Mask copies, rule transitions and coverage fills need equal sizes in both instances. No drawing
// call changes a member.
class CNxCustomDraw32 final : public CNxCustomDraw {
 public:
  // The dynamic drawer's variant also stretches blend modes and destination alpha.
  explicit CNxCustomDraw32(bool stretchAll = false) : stretchAll_(stretchAll) {}

  int Copy(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    if (CopyBlock(d, dr, s, sr)) return 1;
    // StoreRow serves the unsmoothed rows, while the last argument lets smooth rows be mixed
    // straight into the destination.
    return BlendRows(d, dr, s, sr, b, false, StoreRow, true);
  }

  int OpacityBlend(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    const uint32_t mode = BlendMode(b), op = OpacityOf(b);
    // Mode indexes the kernel table further down, so it has to be bounded first.
    if (mode > 6 || op > 255) return 0;
    // Tested before the depth and stretch limits, so a fully transparent blit succeeds even where
    // those would refuse it.
    if (op == 0) return 1;
    // Full opacity in mode 0 is the same as a copy and takes the faster path, unless
    // kNxBltAlwaysBlend insists on the kernel.
    if (op == 255 && mode == 0 && !(b.flags & kNxBltAlwaysBlend)) return Copy(d, dr, s, sr, b);
    // An 8-bit source works only with mode 0.
    if (mode != 0 && (s.GetBitCount() == 8 || (!SameSize(dr, sr) && !stretchAll_))) return 0;
    auto row = ActiveKernels().opacityRow[mode];
    return BlendRows(d, dr, s, sr, b, false,
                     [&](uint32_t* dp, const uint32_t* sp, int n, int sdir) { row(dp, sp, n, sdir, op); });
  }

  int AlphaBlend(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    const uint32_t mode = BlendMode(b), op = OpacityOf(b);
    // The blend reads alpha from the source pixels, so the source must have 32 bits.
    if (mode > 6 || op > 255 || s.GetBitCount() != 32) return 0;
    if (op == 0) return 1;
    const bool stretched = !SameSize(dr, sr);
    if (mode != 0 && stretched && !stretchAll_) return 0;
    const bool smooth = stretched && UseSmooth(dr, sr, b);
    // The no-repair flag counts only when smoothing really happens. It then has two effects:
    // BlendRows takes its cached path without repair, and the row kernel is told that its samples
    // are unrepaired.
    const int thresholded = smooth && (b.flags & kNxBltSmoothNoRepair) ? 1 : 0;
    auto row = ActiveKernels().alphaRow[mode];
    return BlendRows(d, dr, s, sr, b, !thresholded, [&](uint32_t* dp, const uint32_t* sp, int n, int sdir) {
      row(dp, sp, n, sdir, op, thresholded);
    });
  }

  int OpacityDestAlpha(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    return DestAlphaBlend(d, dr, s, sr, b, false);
  }
  int AlphaDestAlpha(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    return DestAlphaBlend(d, dr, s, sr, b, true);
  }

  // Takes the bits set in the mask from the source and keeps the others. With mask 0x00FFFFFF,
  // source 0x80112233 over 0xFF445566 gives 0xFF112233, so the destination alpha survives.
  int MaskCopy(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    if (!SameSize(dr, sr)) return 0;
    const uint32_t mask = b.mask;
    const uint32_t* rep = Tables().R;
    ClipPair cp;
    if (!ClipFor(d, dr, s, sr, false, cp)) return 1;
    // sx is the source column of the first destination pixel; a mirrored blit walks left from it.
    const int32_t sx = cp.x.Sample(0), sdir = cp.x.reverse ? -1 : 1;
    const RowOrder order = MemoryOrder(d, &s, cp.y.count);
    for (int32_t k = 0; k < cp.y.count; ++k) {
      const int32_t j = order[k];
      uint32_t* dp = DestRow(d, cp, j);
      const int32_t sy = cp.y.Sample(j);
      if (s.GetBitCount() == 8) {
        const uint8_t* sp = s.Pixel8(sx, sy);
        for (int i = 0; i < cp.x.count; ++i) dp[i] = (rep[sp[i * sdir]] & mask) | (dp[i] & ~mask);
      } else {
        const uint32_t* sp = s.Pixel32(sx, sy);
        for (int i = 0; i < cp.x.count; ++i) dp[i] = (sp[i * sdir] & mask) | (dp[i] & ~mask);
      }
    }
    return 1;
  }

  // The progress of the transition arrives in b.colour as 0..512. Both ends leave the destination
  // alone, and 256, the middle, is an ordinary blend of the source.
  int Rule(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    const uint32_t phase = b.colour, vague = b.vague, op = OpacityOf(b);
    if (phase > 512 || vague > 511 || op > 255 || BlendMode(b) != 0 || !SameSize(dr, sr) ||
        s.GetBitCount() != 32)
      return 0;
    if (phase == 0 || phase == 512 || op == 0) return 1;
    if (phase == 256) {
      NxBlt plain = b;
      // The blend routines are called directly, not through DispatchBlt, so source alpha has to be
      // chosen here by hand.
      plain.flags &= ~kNxBltRule;
      return (b.flags & kNxBltSrcAlpha) ? AlphaBlend(d, dr, s, sr, plain) : OpacityBlend(d, dr, s, sr, plain);
    }
    ClipPair cp;
    if (!ClipFor(d, dr, s, sr, false, cp)) return 1;
    const CNxSurface* rule = b.rule;
    if (rule) {
      // The rule is addressed in source coordinates plus an offset, and the whole area is checked
      // once so that the loop needs no bounds tests. Source columns 10 to 20 with ruleX 5 need a
      // rule at least 25 wide.
      NxRect need = cp.SourceRect();
      need.Offset(b.ruleX, b.ruleY);
      if (rule->GetBitCount() != 8 || !rule->HasPixels() || need.left < 0 || need.top < 0 ||
          need.right > rule->GetWidth() || need.bottom > rule->GetHeight()) {
        TV_DEBUG("nx", "rule transition: rule surface missing, not 8-bit or too small");
        return 0;
      }
    }
    uint8_t table[256];
    // Phase, softness and opacity are folded into 256 entries once per blit, which is why ruleRow
    // receives the table but no opacity.
    BuildRuleTable(phase, vague, op, table);
    const int srcAlpha = (b.flags & kNxBltSrcAlpha) ? 1 : 0;
    const int32_t sx = cp.x.Sample(0), sdir = cp.x.reverse ? -1 : 1;
    const int n = cp.x.count;
    uint8_t* own = ScratchRow<uint8_t>(1, n);
    // Lets the rule bytes be indexed with the same i * sdir as the source. For n = 4 mirrored,
    // ownWalk is own + 3 and the loop fills own[3] down to own[0].
    uint8_t* ownWalk = sdir == 1 ? own : own + (n - 1);
    auto ruleRow = ActiveKernels().ruleRow;
    const RowOrder order = MemoryOrder(d, &s, cp.y.count);
    for (int32_t k = 0; k < cp.y.count; ++k) {
      const int32_t j = order[k];
      const int32_t sy = cp.y.Sample(j);
      const uint32_t* sp = s.Pixel32(sx, sy);
      const uint8_t* rp;
      if (rule) {
        // Moves in step with sp, since the kernel walks both with the same direction.
        rp = rule->Pixel8(sx + b.ruleX, sy + b.ruleY);
      } else {
        // Without a rule image the source's own alpha is the rule byte.
        for (int i = 0; i < n; ++i) ownWalk[i * sdir] = uint8_t(sp[i * sdir] >> 24);
        rp = ownWalk;
      }
      ruleRow(DestRow(d, cp, j), sp, rp, n, sdir, table, srcAlpha);
    }
    return 1;
  }

  int BlurCopy(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    NxBlt plain = b;
    plain.flags &= ~kNxBltBlur;
    // Radius 0 is no blur at all, so the blit goes on as a plain blend, which also accepts cases
    // refused below, such as an 8-bit source without source alpha.
    if (b.blurRadius == 0)
      return (b.flags & kNxBltSrcAlpha) ? AlphaBlend(d, dr, s, sr, plain) : OpacityBlend(d, dr, s, sr, plain);
    const uint32_t op = OpacityOf(b);
    if (op > 255 || BlendMode(b) != 0 || !SameSize(dr, sr) || s.GetBitCount() != 32) return 0;
    if (op == 0) return 1;
    ClipPair cp;
    if (!ClipFor(d, dr, s, sr, false, cp)) return 1;
    const int n = cp.x.count;
    // The blur writes from left to right, so it starts at the leftmost source column, which for a
    // mirrored blit belongs to the last destination pixel.
    const int32_t x0 = std::min(cp.x.Sample(0), cp.x.Sample(n - 1));
    const int sdir = cp.x.reverse ? -1 : 1;
    uint32_t* blurred = ScratchRow<uint32_t>(0, n);
    uint8_t* keep = ScratchRow<uint8_t>(1, n);
    const RowKernels& k = ActiveKernels();
    const RowOrder order = MemoryOrder(d, &s, cp.y.count);
    for (int32_t w = 0; w < cp.y.count; ++w) {
      const int32_t j = order[w];
      // Takes the whole source row with its full width, and x0 and n select the part to produce.
      // Rows are blurred one at a time, so the blur is horizontal only.
      BoxBlurRow(s.GetRow(cp.y.Sample(j)), s.GetWidth(), 4, b.blurRadius, x0, n,
                 reinterpret_cast<uint8_t*>(blurred));
      // Mirroring happens here, by reading the blurred row from its end.
      const uint32_t* sp = sdir == 1 ? blurred : blurred + (n - 1);
      uint32_t* dp = DestRow(d, cp, j);
      if (b.flags & kNxBltSrcAlpha) {
        // Colour only: the destination keeps its alpha.
        for (int i = 0; i < n; ++i) keep[i] = uint8_t(dp[i] >> 24);
        k.alphaRow[0](dp, sp, n, sdir, op, 0);
        for (int i = 0; i < n; ++i) dp[i] = (dp[i] & 0x00FFFFFFu) | (uint32_t(keep[i]) << 24);
      } else if (op == 255 && !(b.flags & kNxBltAlwaysBlend)) {
        StoreRow(dp, sp, n, sdir);
      } else {
        k.opacityRow[0](dp, sp, n, sdir, op);
      }
    }
    return 1;
  }

  // Blurs an 8-bit coverage row and paints b.colour through it. With a radius above 0 the source
  // alpha flag is required; with radius 0 it decides between a coverage fill and a solid one.
  int ColourBlurCoverage(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    NxBlt plain = b;
    plain.flags &= ~kNxBltBlur;
    if (b.blurRadius == 0)
      return (b.flags & kNxBltSrcAlpha) ? ColourCoverage(d, dr, s, sr, plain) : ColourFill(d, dr, s, sr, plain);
    if (!(b.flags & kNxBltSrcAlpha) || BlendMode(b) != 0 || s.GetBitCount() != 8 || !SameSize(dr, sr)) return 0;
    // The top byte of the colour acts as its opacity, so 0 leaves nothing to paint.
    if ((b.colour >> 24) == 0) return 1;
    ClipPair cp;
    if (!ClipFor(d, dr, s, sr, false, cp)) return 1;
    const int n = cp.x.count;
    const int32_t x0 = std::min(cp.x.Sample(0), cp.x.Sample(n - 1));
    const int cdir = cp.x.reverse ? -1 : 1;
    uint8_t* blurred = ScratchRow<uint8_t>(1, n);
    auto row = ActiveKernels().coverageRow[0];
    const RowOrder order = MemoryOrder(d, &s, cp.y.count);
    for (int32_t k = 0; k < cp.y.count; ++k) {
      const int32_t j = order[k];
      BoxBlurRow(s.GetRow(cp.y.Sample(j)), s.GetWidth(), 1, b.blurRadius, x0, n, blurred);
      row(DestRow(d, cp, j), cdir == 1 ? blurred : blurred + (n - 1), n, cdir, b.colour);
    }
    return 1;
  }

  int MaskFill(Surface& d, const NxRect& dr, const Surface&, const NxRect&, const NxBlt& b) override {
    // dr is relative to the surface origin; the result is in surface coordinates and can be passed
    // to Pixel32 directly.
    const NxRect r = ClipDest(dr, d.GetOriginX(), d.GetOriginY(), d.GetClipRect());
    if (r.IsEmpty()) return 1;
    // A full mask keeps nothing of the destination, so the pixels need not be read.
    if (b.mask == 0xFFFFFFFFu) {
      FillPlain(d, r, b.colour);
      return 1;
    }
    // Both halves are constant over the fill. Mask 0xFF000000 with colour 0x80123456 puts
    // 0x80000000, turning 0xFF445566 into 0x80445566.
    const uint32_t keep = ~b.mask, put = b.colour & b.mask;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* p = d.Pixel32(r.left, y);
      for (int32_t x = 0; x < r.Width(); ++x) p[x] = put | (p[x] & keep);
    }
    return 1;
  }

  // Stores the word as given, alpha byte included, without blending.
  int FillRect(Surface& d, const NxRect& dr, const Surface&, const NxRect&, const NxBlt& b) override {
    const NxRect r = ClipDest(dr, d.GetOriginX(), d.GetOriginY(), d.GetClipRect());
    if (!r.IsEmpty()) FillPlain(d, r, b.colour);
    return 1;
  }

  int ColourFill(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    const uint32_t mode = BlendMode(b), alpha = b.colour >> 24;
    if (mode > 6) return 0;
    if (alpha == 0) return 1;
    // An opaque colour in mode 0 simply replaces the pixels, so the destination is not read.
    if (alpha == 255 && mode == 0 && !(b.flags & kNxBltAlwaysBlend)) return FillRect(d, dr, s, sr, b);
    const NxRect r = ClipDest(dr, d.GetOriginX(), d.GetOriginY(), d.GetClipRect());
    if (r.IsEmpty()) return 1;
    auto row = ActiveKernels().fillRow[mode];
    const RowOrder order = MemoryOrder(d, nullptr, r.Height());
    for (int32_t k = 0; k < r.Height(); ++k) row(d.Pixel32(r.left, r.top + order[k]), r.Width(), b.colour);
    return 1;
  }

  // Each 8-bit source pixel says how much of b.colour to lay down. Unlike ColourFill, an opaque
  // colour has no shortcut, since the coverage still varies from pixel to pixel.
  int ColourCoverage(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) override {
    const uint32_t mode = BlendMode(b);
    if (mode > 6 || s.GetBitCount() != 8 || !SameSize(dr, sr)) return 0;
    if ((b.colour >> 24) == 0) return 1;
    ClipPair cp;
    if (!ClipFor(d, dr, s, sr, false, cp)) return 1;
    const int32_t sx = cp.x.Sample(0);
    const int cdir = cp.x.reverse ? -1 : 1;
    auto row = ActiveKernels().coverageRow[mode];
    const RowOrder order = MemoryOrder(d, &s, cp.y.count);
    for (int32_t k = 0; k < cp.y.count; ++k) {
      const int32_t j = order[k];
      row(DestRow(d, cp, j), s.Pixel8(sx, cp.y.Sample(j)), cp.x.count, cdir, b.colour);
    }
    return 1;
  }

  // Ignores the source. Opaque colours go through the kernel as well, and blend modes are refused.
  int ColourDestAlpha(Surface& d, const NxRect& dr, const Surface&, const NxRect&, const NxBlt& b) override {
    if (BlendMode(b) != 0) return 0;
    const uint32_t a = b.colour >> 24;
    if (a == 0) return 1;
    const NxRect r = ClipDest(dr, d.GetOriginX(), d.GetOriginY(), d.GetClipRect());
    if (r.IsEmpty()) return 1;
    auto row = ActiveKernels().colourDestRow;
    const RowOrder order = MemoryOrder(d, nullptr, r.Height());
    for (int32_t k = 0; k < r.Height(); ++k) row(d.Pixel32(r.left, r.top + order[k]), r.Width(), b.colour);
    return 1;
  }

  // Follows ColourCoverage step by step but uses the destination-alpha kernel, which comes in a
  // single version, so any blend mode is refused.
  int ColourCoverageDestAlpha(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr,
                              const NxBlt& b) override {
    if (BlendMode(b) != 0 || s.GetBitCount() != 8 || !SameSize(dr, sr)) return 0;
    if ((b.colour >> 24) == 0) return 1;
    ClipPair cp;
    if (!ClipFor(d, dr, s, sr, false, cp)) return 1;
    const int32_t sx = cp.x.Sample(0);
    const int cdir = cp.x.reverse ? -1 : 1;
    auto row = ActiveKernels().coverageDestRow;
    const RowOrder order = MemoryOrder(d, &s, cp.y.count);
    for (int32_t k = 0; k < cp.y.count; ++k) {
      const int32_t j = order[k];
      row(DestRow(d, cp, j), s.Pixel8(sx, cp.y.Sample(j)), cp.x.count, cdir, b.colour);
    }
    return 1;
  }

  // The four filter entries share one body. It is not told which of them was called, so whatever
  // sets the filters apart must come from f.
  int GreyFilter(Surface& d, const NxRect& r, const NxFilterBlt& f) override { return RunFilter32(d, r, f); }
  int ToneFilter(Surface& d, const NxRect& r, const NxFilterBlt& f) override { return RunFilter32(d, r, f); }
  int HlsFilter(Surface& d, const NxRect& r, const NxFilterBlt& f) override { return RunFilter32(d, r, f); }
  int NegativeFilter(Surface& d, const NxRect& r, const NxFilterBlt& f) override { return RunFilter32(d, r, f); }

 private:
  // Serves both destination-alpha routines; srcAlpha is the only difference and reaches the kernel
  // as 0 or 1. Smooth stretches run without repair.
  int DestAlphaBlend(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b,
                     bool srcAlpha) {
    const uint32_t op = OpacityOf(b);
    if (BlendMode(b) != 0 || op > 255 || s.GetBitCount() != 32 || (!SameSize(dr, sr) && !stretchAll_)) return 0;
    if (op == 0) return 1;
    auto row = ActiveKernels().destAlphaRow;
    return BlendRows(d, dr, s, sr, b, false, [&](uint32_t* dp, const uint32_t* sp, int n, int sdir) {
      row(dp, sp, n, sdir, op, srcAlpha ? 1 : 0);
    });
  }
  // Set by the constructor and only read afterwards.
  bool stretchAll_;
};

}  // namespace

// Built on the first call and kept for the life of the process; callers must not delete it.
CNxCustomDraw* CustomDraw32() {
  static CNxCustomDraw32 draw;
  return &draw;
}

// A separate instance, so that allowing more stretched blits for dynamic drawing does not change
// what the shared drawer accepts.
CNxCustomDraw* DynamicVariantDraw32() {
  static CNxCustomDraw32 draw(true);
  return &draw;
}

}  // namespace tavok::NxDrawLocal
