#pragma once
// Basic value types of the pixel library.
#include <algorithm>
#include <cstdint>

namespace tavok {

// Left, top, right, bottom; right and bottom exclusive.
struct NxRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return left >= right || top >= bottom; }
  void Offset(int32_t dx, int32_t dy) { left += dx; right += dx; top += dy; bottom += dy; }
  // Intersection; may be empty.
  NxRect Intersect(const NxRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  bool operator==(const NxRect&) const = default;
};

}  // namespace tavok
