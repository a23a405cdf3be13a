#include "graphics/nx/nx_clip.h"

#include <algorithm>

namespace tavok::nx {
namespace {

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

bool ClipStretchAxis(int32_t d0, int32_t d1, int32_t s0, int32_t s1, int32_t c0, int32_t c1, int32_t bound,
                     bool smooth, ClipAxis& out) {
  const bool reverse = s1 < s0;
  if (reverse) std::swap(s0, s1);
  const int64_t D = int64_t(d1) - d0;
  int64_t S = int64_t(s1) - s0;
  if (D <= 0 || S <= 0 || bound <= 0) return false;
  int64_t u0 = reverse ? int64_t(bound) - s1 : s0;
  int64_t u1 = reverse ? int64_t(bound) - s0 : s1;
  if (smooth) {
    u1 -= 1;
    S -= 1;
    if (S <= 0) return false;
  }
  // Same size (the common case of small blits): the divisions below are exact
  // and give these values directly.
  const bool same = S == D;
  const uint64_t step = same ? uint64_t(1) << 32 : (uint64_t(S) << 32) / uint64_t(D);
  // Destination pixels cut at each end: by the clip span, and by source pixels
  // outside the surface (k source pixels cost ceil(k * D / S) destination pixels).
  int64_t kStart = std::max<int64_t>(0, int64_t(c0) - d0);
  if (u0 < 0) kStart = std::max(kStart, same ? -u0 : CeilDiv(-u0 * D, S));
  int64_t kEnd = std::max<int64_t>(0, int64_t(d1) - c1);
  if (u1 > bound) kEnd = std::max(kEnd, same ? u1 - bound : CeilDiv((u1 - bound) * D, S));
  int64_t n = D - kStart - kEnd;
  if (n <= 0) return false;
  auto posAt = [&](int64_t k) { return int64_t(uint64_t(u0) << 32) + int64_t(uint64_t(k) * step); };
  // The truncated step can leave the first sample a hair below zero (or the last
  // at the bound); such a pixel would read outside the surface, so it is cut too.
  while (n > 0 && (posAt(kStart) >> 32) < 0) { ++kStart; --n; }
  while (n > 0 && (posAt(kStart + n - 1) >> 32) >= bound) --n;
  if (n <= 0) return false;
  out.dst = int32_t(d0 + kStart);
  out.count = int32_t(n);
  out.pos = posAt(kStart);
  out.step = step;
  out.reverse = reverse;
  out.bound = bound;
  return true;
}

NxRect ClipPair::SourceRect() const {
  int32_t xa = x.Sample(0), xb = x.Sample(x.count - 1);
  int32_t ya = y.Sample(0), yb = y.Sample(y.count - 1);
  return {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb) + 1, std::max(ya, yb) + 1};
}

bool ClipBltPair(const NxRect& dest, const NxRect& src, const NxRect& clip, int32_t srcWidth, int32_t srcHeight,
                 bool smooth, ClipPair& out) {
  return ClipStretchAxis(dest.top, dest.bottom, src.top, src.bottom, clip.top, clip.bottom, srcHeight, smooth, out.y) &&
         ClipStretchAxis(dest.left, dest.right, src.left, src.right, clip.left, clip.right, srcWidth, smooth, out.x);
}

NxRect ClipDest(const NxRect& rect, int32_t originX, int32_t originY, const NxRect& clip) {
  NxRect r = rect;
  r.Offset(originX, originY);
  return r.Intersect(clip);
}

}  // namespace tavok::nx
