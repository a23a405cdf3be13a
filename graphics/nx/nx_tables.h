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
  uint8_t clampStore[1792];  // C[i] for i in -768..1023
  uint8_t C(int i) const { return clampStore[i + 768]; }
};

const BlendTables& Tables();

// out = d + floor((t - d) * m / 256), written without a signed product.
inline uint32_t BlendChannel(uint32_t d, uint32_t t, uint32_t m) { return (d * (256 - m) + t * m) >> 8; }

}  // namespace tavok::nx
