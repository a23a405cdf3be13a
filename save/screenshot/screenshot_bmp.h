#pragma once
// The screenshot file of an unattended run: an uncompressed 24-bit 800 x 600
// Windows bitmap of exactly 1,440,054 bytes, bottom row first.
#include <cstdint>
#include <vector>

namespace tavok {

constexpr int32_t kScreenshotWidth = 800;
constexpr int32_t kScreenshotHeight = 600;
constexpr int32_t kScreenshotStride = 2400;  // 24-bit rows need no padding at this width
constexpr uint32_t kScreenshotPixelOffset = 54;
constexpr uint32_t kScreenshotImageSize = kScreenshotStride * kScreenshotHeight;
constexpr uint32_t kScreenshotFileSize = kScreenshotPixelOffset + kScreenshotImageSize;

// pixelAt(x, y) returns the 0xAARRGGBB word of screen pixel (x, y), y = 0 at the
// top; the alpha byte is dropped.
template <class PixelAt>
std::vector<uint8_t> EncodeScreenshot(PixelAt&& pixelAt);

// The 54 header bytes (file header and information header).
void WriteScreenshotHeaders(uint8_t* out);

template <class PixelAt>
std::vector<uint8_t> EncodeScreenshot(PixelAt&& pixelAt) {
  std::vector<uint8_t> file(kScreenshotFileSize, 0);
  WriteScreenshotHeaders(file.data());
  uint8_t* row = file.data() + kScreenshotPixelOffset;
  for (int32_t y = kScreenshotHeight - 1; y >= 0; --y, row += kScreenshotStride) {
    for (int32_t x = 0; x < kScreenshotWidth; ++x) {
      uint32_t p = pixelAt(x, y);
      row[3 * x + 0] = uint8_t(p);
      row[3 * x + 1] = uint8_t(p >> 8);
      row[3 * x + 2] = uint8_t(p >> 16);
    }
  }
  return file;
}

}  // namespace tavok
