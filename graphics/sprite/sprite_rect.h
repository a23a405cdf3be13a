#pragma once
// Rectangle helpers of the sprite tree over the pixel library's NxRect (left,
// top, right, bottom; right and bottom exclusive; empty = no positive area).
#include <algorithm>
#include <cstdint>

#include "graphics/nx/nx_types.h"

namespace tavok {

inline NxRect RectMoved(NxRect r, int32_t dx, int32_t dy) {
  r.Offset(dx, dy);
  return r;
}

// Intersection; false (and an empty result) when nothing is left.
inline bool RectClip(NxRect& out, const NxRect& a, const NxRect& b) {
  out = a.Intersect(b);
  if (out.IsEmpty()) { out = {}; return false; }
  return true;
}

// Bounding union; an empty operand contributes nothing.
inline NxRect RectUnion(const NxRect& a, const NxRect& b) {
  if (a.IsEmpty()) return b.IsEmpty() ? NxRect{} : b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace tavok
