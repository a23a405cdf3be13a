#pragma once
// Helpers shared by the 8- and 32-bit drawers: parameter checks, clipping of a
// blit pair, the smooth-stretch decision, and the horizontal box blur.
#include <cstdint>
#include <vector>

#include "graphics/nx/nx_blt.h"
#include "graphics/nx/nx_clip.h"
#include "graphics/nx/nx_surface.h"

namespace tavok::nx {

inline uint32_t BlendMode(const NxBlt& b) { return b.flags & kNxBltBlendMask; }
inline uint32_t OpacityOf(const NxBlt& b) { return (b.flags & kNxBltOpacity) ? b.opacity : 255; }
inline bool SameSize(const NxRect& d, const NxRect& s) {
  auto abs = [](int32_t v) { return v < 0 ? -v : v; };
  return abs(d.Width()) == abs(s.Width()) && abs(d.Height()) == abs(s.Height());
}

// Smooth sampling needs two source pixels per axis and less than 2:1 shrinking.
inline bool UseSmooth(const NxRect& d, const NxRect& s, const NxBlt& b) {
  if (!(b.flags & kNxBltSmooth)) return false;
  auto abs = [](int32_t v) { return v < 0 ? -v : v; };
  const int32_t sw = abs(s.Width()), sh = abs(s.Height());
  return sw >= 2 && sh >= 2 && sw / 2 < d.Width() && sh / 2 < d.Height();
}

// Clips a blit pair for destination `dst`; false when nothing is to be drawn.
inline bool ClipFor(const CNxSurface& dst, const NxRect& dr, const CNxSurface& src, const NxRect& sr, bool smooth,
                    ClipPair& out) {
  NxRect d = dr;
  d.Offset(dst.GetOriginX(), dst.GetOriginY());
  return ClipBltPair(d, sr, dst.GetClipRect(), src.GetWidth(), src.GetHeight(), smooth, out);
}

// Per-column sampling positions of a smooth stretch.
struct SmoothColumns {
  std::vector<int32_t> xi, xn;
  std::vector<uint8_t> fx;
  void Build(const ClipAxis& x) {
    xi.resize(x.count);
    xn.resize(x.count);
    fx.resize(x.count);
    for (int32_t i = 0; i < x.count; ++i) {
      int64_t p = x.pos + int64_t(x.step * uint64_t(i));
      int32_t u = int32_t(p >> 32);
      int32_t un = u + 1 < x.bound ? u + 1 : x.bound - 1;
      xi[i] = x.Map(u);
      xn[i] = x.Map(un);
      fx[i] = uint8_t(uint32_t(p) >> 24);
    }
  }
};

// One row of a smooth stretch: the two source rows and the vertical weight.
inline void SmoothRowsAt(const ClipAxis& y, int32_t j, int32_t& y0, int32_t& y1, uint32_t& fy) {
  int64_t p = y.pos + int64_t(y.step * uint64_t(j));
  int32_t u = int32_t(p >> 32);
  int32_t un = u + 1 < y.bound ? u + 1 : y.bound - 1;
  y0 = y.Map(u);
  y1 = y.Map(un);
  fy = uint32_t(p) >> 24;
}

// Horizontal box blur of `channels` interleaved byte channels (1 or 4): out[i]
// is the blurred value at source column x0 + i; columns outside the row repeat
// the edge pixel.
void BoxBlurRow(const uint8_t* row, int32_t width, int channels, uint32_t radius, int32_t x0, int32_t n,
                uint8_t* out);

// Scratch rows reused per thread (slots 0-7, one user each at a time).
template <typename T>
T* ScratchRow(int slot, size_t n) {
  thread_local std::vector<T> rows[8];
  if (rows[slot].size() < n) rows[slot].resize(n);
  return rows[slot].data();
}

}  // namespace tavok::nx
