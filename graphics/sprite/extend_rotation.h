#pragma once
// Rotation of the extended sprite's picture, on 32-bit pixels (0xAARRGGBB).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavok {

// A w x h picture whose rows are kept bottom row first, as in the surfaces.
struct BottomUpImage {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // row y (0 = bottom) at y * width

  BottomUpImage() = default;
  BottomUpImage(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint32_t& At(int32_t x, int32_t memoryRow) { return pixels[size_t(memoryRow) * width + x]; }
  uint32_t At(int32_t x, int32_t memoryRow) const { return pixels[size_t(memoryRow) * width + x]; }
  // Top-down addressing: row 0 is the top row.
  uint32_t& TopDown(int32_t x, int32_t y) { return At(x, height - 1 - y); }
  uint32_t TopDown(int32_t x, int32_t y) const { return At(x, height - 1 - y); }
};

// Nearest-sample rotation by whole degrees (1..359) in 10-bit fixed point;
// points that fall outside the picture stay transparent black.
BottomUpImage RotateNearest(const BottomUpImage& in, int32_t degrees);

// Smooth rotation by phi degrees (0 < phi < 360): an exact quarter turn, then
// three anti-aliased shears over the background 0x00FFFFFF.
BottomUpImage RotateThreeShear(const BottomUpImage& in, double phi);

// One anti-aliased skew of n pixels by offset m into a line of length L; the
// input is read at in[k * inStride] and written at out[k * outStride].
void SkewLine(const uint32_t* in, int32_t n, int32_t inStride, uint32_t* out, int32_t length,
              int32_t outStride, double m, uint32_t background);

}  // namespace tavok
