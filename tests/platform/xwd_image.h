#pragma once
// Reads the screenshots xwd writes (ZPixmap, 24 or 32 bits a pixel, as a
// TrueColor X server such as Xvfb gives them) into rows of 0xRRGGBB.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tavok::test {

struct XwdImage {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // top row first
  uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// "" or why the file is not a screenshot this reader understands.
inline std::string ReadXwd(const std::string& path, XwdImage& out) {
  std::ifstream f(path, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (d.size() < 100) return path + ": no xwd header";
  // The header is big-endian 32-bit words.
  auto word = [&](size_t i) {
    return uint32_t(uint8_t(d[i])) << 24 | uint32_t(uint8_t(d[i + 1])) << 16 | uint32_t(uint8_t(d[i + 2])) << 8 |
           uint8_t(d[i + 3]);
  };
  const uint32_t headerSize = word(0), format = word(8), width = word(16), height = word(20);
  const uint32_t byteOrder = word(28), bitsPerPixel = word(44), bytesPerLine = word(48), colours = word(76);
  const uint32_t redMask = word(56), greenMask = word(60), blueMask = word(64);
  if (format != 2) return path + ": not a ZPixmap";
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return path + ": " + std::to_string(bitsPerPixel) + " bits a pixel";
  if (redMask != 0xFF0000 || greenMask != 0xFF00 || blueMask != 0xFF) return path + ": not 8-bit RGB masks";
  const size_t start = size_t(headerSize) + size_t(colours) * 12, bytes = bitsPerPixel / 8;
  if (d.size() < start + size_t(bytesPerLine) * height || bytesPerLine < width * bytes) return path + ": truncated";
  out.width = int(width);
  out.height = int(height);
  out.rgb.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&d[start + size_t(y) * bytesPerLine + size_t(x) * bytes]);
      uint32_t v = 0;
      for (size_t i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (bytes - 1 - i));
      out.rgb[size_t(y) * width + x] = v & 0xFFFFFF;
    }
  }
  return "";
}

}  // namespace tavok::test
