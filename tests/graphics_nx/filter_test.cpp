// The four in-place filters and the integer colour conversions behind them.
#include <gtest/gtest.h>

#include "graphics/nx/nx_draw_rows.h"
#include "graphics/nx/nx_tables.h"
#include "nx_test_util.h"

namespace tavok {
namespace {

using test::At32;
using test::MakeSurface;

uint32_t FilterOne(uint32_t pixel, const NxFilterBlt& f) {
  auto s = MakeSurface(32, 1, 1, pixel);
  EXPECT_TRUE(s->Filter(nullptr, f));
  return At32(*s, 0, 0);
}

TEST(Filter, GreyToneNegative) {
  NxFilterBlt grey;
  grey.flags = kNxFilterGrey;
  // (29 * 0x10 + 150 * 0x80 + 77 * 0xF0) >> 8 = 149 = 0x95, alpha too.
  EXPECT_EQ(FilterOne(0xFFF08010, grey), 0x95959595u);
  NxFilterBlt neg;
  neg.flags = kNxFilterNegative;
  EXPECT_EQ(FilterOne(0x80F08010, neg), 0x800F7FEFu);
  // Tone: blue doubled, green kept, red halved plus 10; alpha goes to 0.
  NxFilterBlt tone = NxFilterBlt::Tone(256, 128, 64, 0, 0, 10);
  EXPECT_EQ(FilterOne(0xFF809040, tone), 0x004A9080u);
  tone = NxFilterBlt::Tone(128, 128, 128, -100, 300, 0);
  EXPECT_EQ(FilterOne(0xFF102030, tone), 0x0010FF00u) << "offsets clamp";
}

TEST(Filter, OpacityBlendsTowardsTheTarget) {
  NxFilterBlt neg;
  neg.flags = kNxFilterNegative | kNxFilterOpacity;
  neg.opacity = 128;
  const uint32_t b = nx::BlendChannel(0, 255, 129);
  EXPECT_EQ(FilterOne(0xFF000000, neg), 0xFF000000u | b * 0x010101u);
  neg.opacity = 0;
  EXPECT_EQ(FilterOne(0xFF000000, neg), 0xFF000000u);
  neg.opacity = 256;
  auto s = MakeSurface(32, 1, 1, 0);
  EXPECT_FALSE(s->Filter(nullptr, neg));
}

TEST(Filter, HueRotationAndColourise) {
  // Pure red: hue 0, lightness 127, saturation 255 -> back as (254, 0, 0).
  int h, l, sat;
  nx::RgbToHls(255, 0, 0, h, l, sat);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(l, 127);
  EXPECT_EQ(sat, 255);
  EXPECT_EQ(FilterOne(0xFFFF0000, NxFilterBlt::Hls(0, 0, 0, false)), 0xFFFE0000u);
  EXPECT_EQ(FilterOne(0xFFFF0000, NxFilterBlt::Hls(120, 0, 0, false)), 0xFF00FE00u);
  EXPECT_EQ(FilterOne(0xFFFF0000, NxFilterBlt::Hls(-120, 0, 0, false)), 0xFF0000FEu) << "-120 is 240";
  EXPECT_EQ(FilterOne(0xFF00FF00, NxFilterBlt::Hls(0, 0, 0, true)), 0xFFFE0000u) << "colourise sets the hue";
  EXPECT_EQ(FilterOne(0x40FF0000, NxFilterBlt::Hls(0, -255, 0, false)) >> 24, 0x40u) << "alpha unchanged";
  // Saturation removed: grey at the same lightness.
  const uint32_t g = FilterOne(0xFFFF0000, NxFilterBlt::Hls(0, -300, 0, false));
  EXPECT_EQ(g & 0xFF, (g >> 8) & 0xFF);
  EXPECT_EQ(g & 0xFF, (g >> 16) & 0xFF);
  // Grey stays grey, whatever the hue.
  nx::RgbToHls(90, 90, 90, h, l, sat);
  EXPECT_EQ(sat, 0);
  EXPECT_EQ(l, 90);
}

}  // namespace
}  // namespace tavok
