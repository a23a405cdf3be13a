#pragma once
// Device-independent bitmaps: the 40-byte info header, its colour table, and a
// view (CNxDIBImage) that addresses rows through a top-row pointer and a signed
// pitch so bottom-up and top-down pictures are walked the same way.
#include <cstddef>
#include <cstdint>

namespace tavok {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Same field order and sizes as the 40-byte header of a Windows bitmap file.
struct NxBitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // positive: bottom-up rows
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = kBiRgb;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(NxBitmapInfoHeader) == 40);

// Bytes per row of a DIB, rounded up to a multiple of four.
inline int64_t DibStride(int bitCount, int64_t width) { return ((bitCount * width + 7) / 8 + 3) / 4 * 4; }

class CNxDIBImage {
 public:
  CNxDIBImage() = default;
  CNxDIBImage(const CNxDIBImage&) = delete;
  CNxDIBImage& operator=(const CNxDIBImage&) = delete;
  virtual ~CNxDIBImage();

  // Describes a packed DIB: the header is followed (at biSize) by its colour
  // table; with no bits pointer the bits follow the colour table. Returns 0 for
  // unsupported headers (biSize < 40, compression other than RGB/bitfields,
  // bit counts other than 1, 4, 8, 16, 24, 32). The header is not owned unless
  // `takeOwnership` (it must then come from AllocateDibHeader).
  int Attach(NxBitmapInfoHeader* header, uint8_t* bits = nullptr, bool takeOwnership = false);
  void Detach();

  NxBitmapInfoHeader* header = nullptr;
  uint8_t* topRow = nullptr;
  uint8_t* bits = nullptr;
  int32_t colourCount = 0;
  int32_t pitch = 0;
  int32_t ownsHeader = 0;

  int32_t Width() const { return header ? header->biWidth : 0; }
  int32_t Height() const { return header ? (header->biHeight < 0 ? -header->biHeight : header->biHeight) : 0; }
  int BitCount() const { return header ? header->biBitCount : 0; }
  // Colour table entries (blue, green, red, reserved as a little-endian word).
  const uint32_t* Colours() const {
    return header ? reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(header) + header->biSize) : nullptr;
  }
  uint8_t* Row(int32_t y) const { return topRow + int64_t(y) * pitch; }
};

// Allocates a zeroed, 16-byte aligned header with room for `colourEntries`
// table entries after it; free with FreeDibHeader.
NxBitmapInfoHeader* AllocateDibHeader(int colourEntries);
void FreeDibHeader(NxBitmapInfoHeader* header);

// Converts the pixels of `src` into `dst` at (0, 0), both clipped to their
// common size. Returns 0 for an unsupported pair of depths.
int ConvertDib(const CNxDIBImage& dst, const CNxDIBImage& src);

// Luma of a colour with 24-bit fixed-point weights (colour to 8-bit conversion).
inline uint8_t DibLuma(uint32_t b, uint32_t g, uint32_t r) {
  return uint8_t((uint64_t(b) * 0x1D4E5E + uint64_t(g) * 0x962C23 + uint64_t(r) * 0x4C857F) >> 24);
}

}  // namespace tavok
