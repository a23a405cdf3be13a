#pragma once
// Image pack files made in memory for tests and benchmarks.
#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "graphics/nx/lzf_cell.h"

namespace tavok::testing {

// The file and info headers of a bitmap (bottom-up, or top-down for a
// negative h) with `palette` colour table entries and `gap` bytes after them.
inline void BitmapHeaders(ByteWriter& f, int w, int h, int bits, int stride, int palette = 0, int gap = 0) {
  const uint32_t bitsAt = uint32_t(54 + 4 * palette + gap);
  f.U16(0x4D42);
  f.U32(bitsAt + uint32_t(stride * (h < 0 ? -h : h)));
  f.U32(0);
  f.U32(bitsAt);
  f.U32(40);
  f.I32(w);
  f.I32(h);
  f.U16(1);
  f.U16(uint16_t(bits));
  f.Zeros(24);
}

// A 24-bit (or 32-bit) bottom-up bitmap whose pixel (x, y), counted from the
// top, is colour(x, y) (0xAARRGGBB).
template <class Colour>
std::vector<uint8_t> PictureBitmap(int w, int h, Colour colour, int bits = 24) {
  int bpp = bits / 8;
  int stride = (w * bpp + 3) / 4 * 4;
  ByteWriter f;
  BitmapHeaders(f, w, h, bits, stride);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = colour(x, y);
      f.U8(uint8_t(c));
      f.U8(uint8_t(c >> 8));
      f.U8(uint8_t(c >> 16));
      if (bpp == 4) f.U8(uint8_t(c >> 24));
    }
    f.Zeros(size_t(stride - w * bpp));
  }
  return f.Data();
}

// A 24-bit (or 32-bit) bottom-up bitmap file of one colour (0xAARRGGBB).
inline std::vector<uint8_t> SolidBitmap(int w, int h, uint32_t colour, int bits = 24) {
  return PictureBitmap(w, h, [colour](int, int) { return colour; }, bits);
}

// An 8-bit bitmap with a grey palette: each pixel's byte is value(x, y).
template <class Value>
std::vector<uint8_t> GreyBitmap(int w, int h, Value value) {
  int stride = (w + 3) / 4 * 4;
  ByteWriter f;
  BitmapHeaders(f, w, h, 8, stride, 256);
  for (int i = 0; i < 256; ++i) {
    f.U8(uint8_t(i));
    f.U8(uint8_t(i));
    f.U8(uint8_t(i));
    f.U8(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) f.U8(value(x, y));
    f.Zeros(size_t(stride - w));
  }
  return f.Data();
}

// A 24-bit picture with some structure (not one colour), for benchmarks:
// LZF and the blitters have real work to do.
inline std::vector<uint8_t> BusyBitmap(int w, int h, uint32_t seed) {
  std::vector<uint8_t> bmp = SolidBitmap(w, h, 0xFF000000u | seed);
  for (size_t i = 54; i < bmp.size(); ++i) bmp[i] = uint8_t((i * 7 / 5 + seed + (i / 2400) * 3) & 0xFF);
  return bmp;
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
