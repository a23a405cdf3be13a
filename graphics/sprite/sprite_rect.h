#pragma once
// Rectangle helpers of the sprite tree over the pixel library's NxRect (left,
// top, right, bottom; right and bottom exclusive; empty = no positive area).
#include <algorithm>
#include <cstdint>

#if __has_include("graphics/nx/nx_types.h")
#include "graphics/nx/nx_types.h"
#else
// Stand-in until the pixel library lands on this branch; same layout and names.
namespace tavok {
struct NxRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return left >= right || top >= bottom; }
  void Offset(int32_t dx, int32_t dy) { left += dx; right += dx; top += dy; bottom += dy; }
  NxRect Intersect(const NxRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  bool operator==(const NxRect&) const = default;
};
}  // namespace tavok
#endif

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
