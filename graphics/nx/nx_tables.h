#pragma once
// Lookup tables behind every blend: multipliers, products, alpha union and the
// source weight of destination-alpha compositing. Built once, read everywhere.
#include <cstdint>

namespace tavok::nx {

struct BlendTables {
  uint16_t M[256];         // blend multiplier: 0, then a + 1
  uint16_t Mt[256];        // thresholded multiplier: 0 below 3, then a + 1
  uint8_t P[256][256];     // product (x * y + 127) / 255
  uint8_t U[256][256];     // alpha union of destination d and source s
  uint8_t W[256][256];     // share of the source colour, W[d][s]
  uint32_t R[256];         // v replicated into four bytes
  // U and W of destination alpha d and effective alpha a side by side for the
  // SIMD kernels: UW[d << 8 | a] = U[d][a] << 8 | W[d][a]. Two spare entries
  // let a 32-bit gather read the last one.
  uint16_t UW[256 * 256 + 2];
  uint8_t clampStore[1792];  // C[i] for i in -768..1023
  uint8_t C(int i) const { return clampStore[i + 768]; }
};

const BlendTables& Tables();

// out = d + floor((t - d) * m / 256), written without a signed product.
inline uint32_t BlendChannel(uint32_t d, uint32_t t, uint32_t m) { return (d * (256 - m) + t * m) >> 8; }

// Destination-alpha composite of one pixel with effective alpha a: the colour
// moves towards the source by the source's share W of the union, and the alpha
// becomes the union U of both alphas. With a = 0 over a pixel that is not
// transparent, W = 0 and U = d: no change. (a = 255 is no shortcut: W[d][255]
// is 254 for some d, by its rounding.)
inline uint32_t OntoDestAlpha(const BlendTables& t, uint32_t src, uint32_t dst, uint32_t a) {
  const uint32_t da = dst >> 24;
  if (a == 0 && da != 0) return dst;
  const uint32_t m = t.M[t.W[da][a]];
  uint32_t out = uint32_t(t.U[da][a]) << 24;
  for (int sh = 0; sh < 24; sh += 8) out |= BlendChannel((dst >> sh) & 0xFF, (src >> sh) & 0xFF, m) << sh;
  return out;
}

}  // namespace tavok::nx
