// Fonts on surfaces: the font record, extents and supersampled coverage.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_context.h"
#include "platform/core/cp932.h"
#include "text/font_list.h"
#include "text/nx_font.h"
#include "text/text_raster.h"

namespace tavok {
namespace {

// The raster (masks and scratch) these draw with, as a text state owns one.
TextRaster& Raster() {
  // Built on first use and shared by the tests that call Raster(), so cached masks outlive a
  // single test.
  static TextRaster raster;
  return raster;
}


const char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"

CNxFont Font(int size) {
  CNxFont f;
  SetupDrawerFont(f, size, kGothic);
  return f;
}

TEST(NxFont, FaceNamesAreCutTo31Bytes) {
  CNxFont f;
  std::string longName(40, 'x');
  f.SetFaceName(longName);
  EXPECT_EQ(std::string(f.logFont.lfFaceName), std::string(31, 'x'));
  // The boundary case: 32 characters would fill the field and leave no room for the terminating
  // zero, so 31 are kept.
  f.SetFaceName(std::string(32, 'y'));
  EXPECT_EQ(std::string(f.logFont.lfFaceName).size(), 31u);
  f.SetFaceName("short");
  EXPECT_STREQ(f.logFont.lfFaceName, "short");
  CNxFont d = Font(24);
  EXPECT_EQ(d.logFont.lfCharSet, 1);
  EXPECT_EQ(d.logFont.lfHeight, 24);
  // Smoothed text is rasterised at four times the size: 4 * 24 = 96.
  EXPECT_EQ(d.Font(true).cellHeight, 96);
}

// Escapement is in tenths of a degree, counterclockwise, around the text's top left corner. Two
// full-width characters at size 24 make a 48 by 24 box. At 450 the far end rises by 48 * 0.707 =
// 33.9, the lower edge drops by 24 * 0.707 = 17.0 (16.97), and the width is their sum, 50.9;
// cutting the fractions gives -33, 16 and 50.
TEST(TextRaster, ExtentFollowsTheEscapement) {
  struct Case {
    int escapement;
    TextBox box;
  } cases[] = {
      {0, {0, 0, 48, 24}},      {2700, {-24, 0, 0, 48}}, {-900, {-24, 0, 0, 48}},  // -900 is 2700
      {900, {0, -48, 24, 0}},   {1800, {-48, -24, 0, 0}}, {3600, {0, 0, 48, 24}},
      {450, {0, -33, 50, 16}},
  };
  for (const Case& c : cases) {
    CNxFont f = Font(24);
    f.logFont.lfEscapement = c.escapement;
    TextBox b = GetTextExtent(Raster(), f, true, "\x82\xA0\x82\xA2");
    EXPECT_EQ(b.left, c.box.left) << c.escapement;
    EXPECT_EQ(b.top, c.box.top) << c.escapement;
    EXPECT_EQ(b.right, c.box.right) << c.escapement;
    EXPECT_EQ(b.bottom, c.box.bottom) << c.escapement;
  }
}

TEST(TextRaster, ExtentOfSmoothedAndItalicText) {
  CNxFont f = Font(25);
  EXPECT_EQ(GetTextExtent(Raster(), f, false, "A").right, 13);  // odd sizes: the larger half
  EXPECT_EQ(GetTextExtent(Raster(), f, true, "A").right, 13);
  EXPECT_EQ(GetTextExtent(Raster(), f, true, "A").bottom, 25);
  f.logFont.lfItalic = 1;
  // The font was already measured upright, so the changed style is flagged before it is measured
  // again.
  f.dirty = 1;
  EXPECT_EQ(GetTextExtent(Raster(), f, true, "A").right, 13 + 25);
}

TEST(TextRaster, FullySupersampledCoverageIs246) {
  CNxFont f = Font(24);
  const CoverageMask& m = Raster().Coverage(f, true, "\x81\xA1");  // ■
  ASSERT_EQ(m.boxWidth, 24);
  ASSERT_EQ(m.boxHeight, 24);
  ASSERT_GT(m.width, 12);
  // The mask holds only the cropped part, so box pixel (12, 12) is found by subtracting the crop's
  // origin and stepping rows by the crop's width.
  EXPECT_EQ(m.pixels[size_t(12 - m.y) * m.width + size_t(12 - m.x)], 246);
  EXPECT_GT(m.x + m.y, 0);  // cropped to the ink: the block does not fill its cell
  int top = 0;
  for (uint8_t v : m.pixels) top = std::max<int>(top, v);
  EXPECT_EQ(top, 246);
}

TEST(TextRaster, BlockReductionSumsModulo256) {
  // Two output pixels side by side, each reduced from a block of 4 by 4 samples, which makes rows
  // of 8 samples. The first block stays full: 16 * 15 = 240.
  uint8_t samples[16 * 2];
  for (int i = 0; i < 32; ++i) samples[i] = 15;
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) samples[y * 8 + x] = (y * 4 + x - 4) < 8 ? 15 : 0;  // half covered
  // The condition keeps the upper two rows of the second block: 8 * 15 = 120.
  uint8_t out[2];
  ReduceSupersampled(samples, 2, 1, out);
  EXPECT_EQ(out[0], 246);                   // 240 | 6
  EXPECT_EQ(out[1], 120 | ((120 >> 3) & 7));  // 120 | 7 = 127
}

TEST(TextRaster, HeavyWeightCoversMore) {
  auto ink = [](int weight) {
    CNxFont f = Font(24);
    f.logFont.lfWeight = weight;
    f.dirty = 1;
    const CoverageMask& m = Raster().Coverage(f, true, "\x8A\xBF");  // 漢
    long sum = 0;
    for (uint8_t v : m.pixels) sum += v;
    return sum;
  };
  // Total ink is compared, not single pixels: the heavy weight must give over a quarter more than
  // the light one.
  EXPECT_GT(ink(1000), ink(100) * 5 / 4);
}

TEST(FontList, HoldsShiftJisNamesOfFixedPitchJapaneseFaces) {
  auto ctx = std::make_unique<EngineContext>();
  // A planted name that must be gone afterwards, which shows that the list is replaced and not
  // appended to.
  ctx->text.fontNames = {"stale"};
  EXPECT_EQ(EnumerateFonts(*ctx), 1);
  std::string gothic;
  // The list holds Shift-JIS while this literal is UTF-8, so it is converted before the search.
  // The test needs this face to be present on the machine.
  ASSERT_TRUE(cp932::FromUtf8("IPAゴシック", gothic));
  const auto& names = ctx->text.fontNames;
  EXPECT_NE(std::find(names.begin(), names.end(), gothic), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "stale"), names.end());
  EXPECT_LE(names.size(), 1000u);
}

TEST(TextRaster, ScratchSurfaceIsReusedWhileLargeEnough) {
  // A raster of its own, so no earlier test has already left a larger scratch surface in it.
  TextRaster raster;
  CNxSurface* a = raster.Scratch(64, 32);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetBitCount(), 8);
  EXPECT_EQ(raster.Scratch(10, 10), a);
  // One pixel too wide, although the height would fit. The new surface has exactly the requested
  // size, so its height drops from 32 to 8.
  CNxSurface* b = raster.Scratch(65, 8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetWidth(), 65);
  EXPECT_EQ(b->GetHeight(), 8);
}

}  // namespace
}  // namespace tavok
