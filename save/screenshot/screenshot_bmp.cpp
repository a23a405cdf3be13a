/*
 * Fills in the two headers that EncodeScreenshot puts before the pixels, with sizes taken from the
 * shared constants.
 */
#include "save/screenshot/screenshot_bmp.h"

#include "common/bytes.h"

namespace tavok {

// The caller provides room for all 54 bytes.
void WriteScreenshotHeaders(uint8_t* out) {
  // File header.
  StoreU16(out + 0, 0x4D42);  // "BM"
  StoreU32(out + 2, kScreenshotFileSize);
  StoreU16(out + 6, 0);
  StoreU16(out + 8, 0);
  StoreU32(out + 10, kScreenshotPixelOffset);
  // Information header.
  StoreU32(out + 14, 40);
  StoreU32(out + 18, uint32_t(kScreenshotWidth));
  StoreU32(out + 22, uint32_t(kScreenshotHeight));  // positive: bottom row first
  StoreU16(out + 26, 1);
  StoreU16(out + 28, 24);
  StoreU32(out + 30, 0);
  StoreU32(out + 34, kScreenshotImageSize);
  // Zeroes the last four fields, at 38, 42, 46 and 50.
  for (int off = 38; off < 54; off += 4) StoreU32(out + off, 0);
}

}  // namespace tavok
