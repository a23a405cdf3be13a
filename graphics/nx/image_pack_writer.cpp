/*
 * Turns pixels into an uncompressed bitmap file and joins finished bitmap files into one pack.
 * Both functions append fields in file order to a byte writer, so sizes and offsets are worked out
 * before the data they describe.
 */
#include "graphics/nx/image_pack_writer.h"

#include <cstring>

#include "common/bytes.h"
#include "graphics/nx/lzf_cell.h"
#include "graphics/nx/nx_dib_image.h"

namespace tavok::nx {

std::vector<uint8_t> EncodeBitmapFile(int width, int height, int bitCount, const uint8_t* pixels) {
  const int bytesPerPixel = bitCount / 8;
  const size_t stride = size_t(DibStride(bitCount, width));
  const uint32_t tableBytes = bitCount == 8 ? 1024 : 0;
  // Pixels follow both headers and the colour table: byte 1078 for 8 bits, 54 otherwise.
  const uint32_t offBits = 14 + 40 + tableBytes;
  ByteWriter w;
  w.U8('B');
  w.U8('M');
  w.U32(uint32_t(offBits + stride * height));
  w.U32(0);
  w.U32(offBits);
  w.U32(40);
  w.I32(width);
  w.I32(height);  // bottom-up
  w.U16(1);
  w.U16(uint16_t(bitCount));
  w.U32(kBiRgb);
  w.U32(uint32_t(stride * height));
  w.I32(2835);
  w.I32(2835);
  w.U32(bitCount == 8 ? 256 : 0);
  w.U32(0);
  if (bitCount == 8)
    for (uint32_t i = 0; i < 256; ++i) w.U32(i * 0x010101u);
  // Only the pixel bytes are overwritten, so padding up to the stride stays zero in each row.
  std::vector<uint8_t> row(stride, 0);
  for (int y = height - 1; y >= 0; --y) {
    std::memcpy(row.data(), pixels + size_t(y) * width * bytesPerPixel, size_t(width) * bytesPerPixel);
    w.Bytes(row.data(), stride);
  }
  return std::move(w.Data());
}

std::vector<uint8_t> BuildImagePack(const std::vector<std::vector<uint8_t>>& bitmaps) {
  ByteWriter w;
  const uint32_t count = uint32_t(bitmaps.size());
  w.U16(uint16_t(count));
  std::vector<std::vector<uint8_t>> packed;
  for (const auto& b : bitmaps) packed.push_back(LzfEncode(b.data(), b.size()));
  // A single cell starts right after the count; otherwise an offset table follows.
  uint32_t at = 2 + (count == 1 ? 0 : 4 * count);
  if (count != 1) {
    for (uint32_t i = 0; i < count; ++i) {
      // A record is two 4-byte sizes plus its block: with two cells and a first block of 100
      // bytes, the offsets are 10 and 118.
      w.U32(at);
      at += 8 + uint32_t(packed[i].size());
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    w.U32(uint32_t(bitmaps[i].size()));
    w.U32(uint32_t(packed[i].size()));
    w.Bytes(packed[i].data(), packed[i].size());
  }
  return std::move(w.Data());
}

}  // namespace tavok::nx
