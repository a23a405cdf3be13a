#pragma once
// Image pack files made in memory for tests and benchmarks.
#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "graphics/nx/lzf_cell.h"

namespace tavok::testing {

// A 24-bit (or 32-bit) bottom-up bitmap file of one colour (0xAARRGGBB).
inline std::vector<uint8_t> SolidBitmap(int w, int h, uint32_t colour, int bits = 24) {
  int bpp = bits / 8;
  int stride = (w * bpp + 3) / 4 * 4;
  ByteWriter f;
  f.U16(0x4D42);
  f.U32(uint32_t(54 + stride * h));
  f.U32(0);
  f.U32(54);
  f.U32(40);
  f.I32(w);
  f.I32(h);
  f.U16(1);
  f.U16(uint16_t(bits));
  f.Zeros(24);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      f.U8(uint8_t(colour));
      f.U8(uint8_t(colour >> 8));
      f.U8(uint8_t(colour >> 16));
      if (bpp == 4) f.U8(uint8_t(colour >> 24));
    }
    f.Zeros(size_t(stride - w * bpp));
  }
  return f.Data();
}

// An image pack of the given bitmap files.
inline std::vector<uint8_t> Pack(const std::vector<std::vector<uint8_t>>& cells) {
  ByteWriter f;
  f.U16(uint16_t(cells.size()));
  std::vector<std::vector<uint8_t>> packed;
  for (auto& c : cells) packed.push_back(nx::LzfEncode(c.data(), c.size()));
  uint32_t offset = 2 + (cells.size() == 1 ? 0 : 4 * uint32_t(cells.size()));
  if (cells.size() != 1) {
    for (size_t i = 0; i < cells.size(); ++i) {
      f.U32(offset);
      offset += 8 + uint32_t(packed[i].size());
    }
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    f.U32(uint32_t(cells[i].size()));
    f.U32(uint32_t(packed[i].size()));
    f.Bytes(packed[i].data(), packed[i].size());
  }
  return f.Data();
}

}  // namespace tavok::testing
