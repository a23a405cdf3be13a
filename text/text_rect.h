#pragma once
// Dirty rectangles of the text surfaces.
#include <algorithm>
#include <cstdint>

namespace tavok {

// Left, top, right, bottom; right and bottom exclusive. The empty state is
// inverted (800, 600, 0, 0) so that the first union takes a rectangle whole.
struct TextRect {
  int32_t left = 800, top = 600, right = 0, bottom = 0;

  static TextRect Empty() { return {}; }
  bool IsEmpty() const { return left >= right || top >= bottom; }
  void Union(const TextRect& r) {
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
  }
  bool operator==(const TextRect&) const = default;
};

}  // namespace tavok
