// The DIB conversion table: every supported pair converts, the others fail.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/nx/nx_dib_image.h"
#include "nx_test_util.h"

namespace tavok {
namespace {

// A small packed DIB of the given depth (bottom-up), zeroed, with a colour table.
struct TestDib {
  NxBitmapInfoHeader* header;
  std::vector<uint8_t> bits;
  CNxDIBImage image;
  TestDib(int bpp, int w, int h, uint32_t compression = kBiRgb) {
    const int colours = bpp <= 8 ? (1 << bpp) : compression == kBiBitfields ? 3 : 0;
    header = AllocateDibHeader(colours);
    header->biWidth = w;
    header->biHeight = h;
    header->biBitCount = uint16_t(bpp);
    header->biCompression = compression;
    uint32_t* table = reinterpret_cast<uint32_t*>(header + 1);
    if (bpp <= 8)
      for (int i = 0; i < colours; ++i) table[i] = uint32_t(i * 255 / (colours - 1)) * 0x010101u;
    if (compression == kBiBitfields) { table[0] = 0xF800; table[1] = 0x07E0; table[2] = 0x001F; }
    bits.assign(size_t(DibStride(bpp, w)) * h, 0);
    EXPECT_TRUE(image.Attach(header, bits.data(), true));
  }
};

TEST(DibConvert, SupportedPairsFollowTheTable) {
  const int depths[] = {1, 4, 8, 16, 24, 32};
  const char* table[] = {"111011", "011011", "001011", "001111", "001011", "001011"};
  for (int si = 0; si < 6; ++si)
    for (int di = 0; di < 6; ++di) {
      TestDib src(depths[si], 5, 3), dst(depths[di], 4, 4);
      EXPECT_EQ(ConvertDib(dst.image, src.image), table[si][di] == '1' ? 1 : 0)
          << depths[si] << " -> " << depths[di];
    }
}

TEST(DibConvert, TwentyFourBitWhiteAndBlackToEightBit) {
  TestDib src(24, 2, 1);
  std::memset(src.bits.data(), 0xFF, 3);  // pixel 0 white, pixel 1 black
  auto dst = test::MakeSurface(8, 2, 1, 77);
  ASSERT_TRUE(dst->CopyFromDIB(src.header, src.bits.data()));
  EXPECT_EQ(test::At8(*dst, 0, 0), 255);
  EXPECT_EQ(test::At8(*dst, 1, 0), 0);
}

TEST(DibConvert, AlphaIsKeptOnlyFromThirtyTwoBits) {
  TestDib wide(32, 1, 1), rgb(24, 1, 1), grey(8, 1, 1), bitsOne(1, 9, 1), hi(16, 2, 1), masked(16, 1, 1, kBiBitfields);
  const uint32_t argb = 0x40102030;
  std::memcpy(wide.bits.data(), &argb, 4);
  rgb.bits[0] = 0x30; rgb.bits[1] = 0x20; rgb.bits[2] = 0x10;
  grey.bits[0] = 255;  // last entry of the grey table
  bitsOne.bits[1] = 0x80;  // pixel 8 set
  hi.bits[0] = 0x00; hi.bits[1] = 0x7C;  // 5-5-5 pure red
  masked.bits[0] = 0xE0; masked.bits[1] = 0x07;  // 5-6-5 pure green
  auto s = test::MakeSurface(32, 9, 1, 0);
  ASSERT_TRUE(s->CopyFromDIB(wide.header, wide.bits.data()));
  EXPECT_EQ(test::At32(*s, 0, 0), argb);
  ASSERT_TRUE(s->CopyFromDIB(rgb.header, rgb.bits.data()));
  EXPECT_EQ(test::At32(*s, 0, 0), 0xFF102030u);
  ASSERT_TRUE(s->CopyFromDIB(grey.header, grey.bits.data()));
  EXPECT_EQ(test::At32(*s, 0, 0), 0xFFFFFFFFu);
  ASSERT_TRUE(s->CopyFromDIB(bitsOne.header, bitsOne.bits.data()));
  EXPECT_EQ(test::At32(*s, 7, 0), 0xFF000000u);
  EXPECT_EQ(test::At32(*s, 8, 0), 0xFFFFFFFFu);
  ASSERT_TRUE(s->CopyFromDIB(hi.header, hi.bits.data()));
  EXPECT_EQ(test::At32(*s, 0, 0), 0xFFFF0000u);
  ASSERT_TRUE(s->CopyFromDIB(masked.header, masked.bits.data()));
  EXPECT_EQ(test::At32(*s, 0, 0), 0xFF00FF00u);
}

TEST(DibImage, AttachRulesAndRowAddressing) {
  NxBitmapInfoHeader* h = AllocateDibHeader(0);
  h->biWidth = 3;
  h->biHeight = -2;  // top-down
  h->biBitCount = 24;
  std::vector<uint8_t> bits(24);
  CNxDIBImage view;
  ASSERT_TRUE(view.Attach(h, bits.data()));
  EXPECT_EQ(view.pitch, 12);
  EXPECT_EQ(view.topRow, bits.data());
  h->biHeight = 2;
  ASSERT_TRUE(view.Attach(h, bits.data()));
  EXPECT_EQ(view.pitch, -12);
  EXPECT_EQ(view.topRow, bits.data() + 12);
  h->biBitCount = 2;
  EXPECT_FALSE(view.Attach(h, bits.data()));
  h->biBitCount = 8;
  h->biCompression = 1;  // run-length
  EXPECT_FALSE(view.Attach(h, bits.data()));
  h->biCompression = kBiRgb;
  h->biSize = 39;
  EXPECT_FALSE(view.Attach(h, bits.data()));
  view.Detach();
  FreeDibHeader(h);
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

// Whole rows of 24- and 8-bit pictures into 32 bits: every pixel of a row
// (the last one read on its own, the row padding never), and indices past a
// short colour table taken as greys.
TEST(DibConvert, WideningRowsKeepEveryPixel) {
  TestDib rgb(24, 5, 2);  // 15 bytes a row, padded to 16
  for (size_t i = 0; i < rgb.bits.size(); ++i) rgb.bits[i] = uint8_t(i * 11 + 1);
  rgb.bits[15] = 0xEE;  // padding after row 1 (stored first: bottom-up)
  auto s = test::MakeSurface(32, 5, 2, 0);
  ASSERT_TRUE(s->CopyFromDIB(rgb.header, rgb.bits.data()));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint8_t* p = rgb.bits.data() + (1 - y) * 16 + 3 * x;
      EXPECT_EQ(test::At32(*s, x, y), 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) << x << "," << y;
    }

  TestDib indexed(8, 4, 1);
  indexed.header->biClrUsed = 2;
  uint32_t* table = reinterpret_cast<uint32_t*>(indexed.header + 1);
  table[0] = 0x00123456;
  table[1] = 0x00ABCDEF;
  table[2] = table[200] = 0x00FF0000;  // beyond the two colours in use: never read
  const uint8_t row[4] = {1, 0, 2, 200};
  std::memcpy(indexed.bits.data(), row, 4);
  ASSERT_TRUE(s->CopyFromDIB(indexed.header, indexed.bits.data()));
  const uint32_t expected[4] = {0xFFABCDEFu, 0xFF123456u, 0xFF020202u, 0xFFC8C8C8u};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(test::At32(*s, x, 0), expected[x]) << x;
}

}  // namespace
}  // namespace tavok
