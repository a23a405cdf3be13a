#pragma once
// The order a blit visits its destination rows. Surfaces are bottom-up, so the
// top row lies highest in memory: walking top first reads and writes DRAM in
// descending addresses, which the hardware prefetchers follow poorly. Rows are
// therefore visited in ascending address order of the destination, unless the
// source shares pixels with it (a surface drawn onto itself), where the order
// decides the result and stays top first.
#include <atomic>
#include <cstdint>

#include "graphics/nx/nx_surface.h"

namespace tavok::nx {

struct RowOrder {
  int32_t first = 0, step = 1;
  // The destination row index (0 = top of the clipped rectangle) visited k-th.
  int32_t operator[](int32_t k) const { return first + k * step; }
};

// The bytes a surface's rows span, [lo, hi).
inline void PixelSpan(const CNxSurface& s, const uint8_t*& lo, const uint8_t*& hi) {
  const CNxDIBImage& img = s.GetImage();
  const int32_t h = s.GetHeight();
  const int64_t pitch = img.pitch, row = pitch < 0 ? -pitch : pitch;
  const uint8_t* top = img.topRow;
  const uint8_t* last = top + (h > 0 ? int64_t(h - 1) * pitch : 0);
  lo = pitch < 0 ? last : top;
  hi = (pitch < 0 ? top : last) + row;
}

inline bool SharePixels(const CNxSurface& a, const CNxSurface& b) {
  if (&a == &b) return true;
  const uint8_t *alo, *ahi, *blo, *bhi;
  PixelSpan(a, alo, ahi);
  PixelSpan(b, blo, bhi);
  return alo < bhi && blo < ahi;
}

// Off only in benchmarks that measure the top-first walk beside this one.
inline std::atomic<bool>& MemoryOrderWalk() {
  static std::atomic<bool> on{true};
  return on;
}

// `count` rows of destination d: memory order, or top first when `source`
// (may be null) shares d's pixels.
inline RowOrder MemoryOrder(const CNxSurface& d, const CNxSurface* source, int32_t count) {
  if (d.GetPitch() >= 0 || count <= 1 || (source && SharePixels(d, *source)) ||
      !MemoryOrderWalk().load(std::memory_order_relaxed))
    return {0, 1};
  return {count - 1, -1};
}

}  // namespace tavok::nx
