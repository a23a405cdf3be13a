// The worked blend arithmetic, run through Blt on every available kernel table.
#include <gtest/gtest.h>

#include "graphics/nx/nx_tables.h"
#include "nx_test_util.h"

namespace tavok {
namespace {

using test::At32;
using test::MakeSurface;

// Runs small blends with results worked out by hand through Blt, once for each kernel table the
// test utilities list, so that every table has to give the same bytes. The fixture selects the
// table under test; the tests then fill surfaces with flat colours, describe the operation in an
// NxBlt and compare whole 32-bit pixels. Refused operations are checked by their false return, in
// places also by an untouched destination. The last test needs no fixture: it checks the lookup
// tables themselves, including the identities the kernels rely on.
class BlendArithmetic : public ::testing::TestWithParam<const nx::RowKernels*> {
 protected:
  // As a member it is built before each test body and destroyed after it, so the kernel choice
  // lasts for exactly one test.
  test::ScopedKernels use_{GetParam()};
};

// Copies a level of 0..255 into all four bytes, so 128 becomes 0x80808080 and one comparison
// covers alpha and colour together. A larger level would carry into the next byte.
uint32_t Grey(uint32_t v) { return v * 0x01010101u; }

struct ModeCase {
  uint32_t mode, opacity, src, dst, expected;
};

TEST_P(BlendArithmetic, OpacityBlendModes) {
  // Opacity 128 is scaled to 129 before the shift by 8. Normal from 0 to 255 gives 255 * 129 >> 8
  // = 128, but from 255 to 0 gives 126: -255 * 129 >> 8 rounds down to -129. Add at 128 gives 20 +
  // 50 = 70; full Add and Subtract stop at 255 and 0.
  const ModeCase cases[] = {
      {kNxBlendNormal, 128, 255, 0, 128},   {kNxBlendNormal, 128, 0, 255, 126},
      {kNxBlendNormal, 255, 77, 200, 77},   {kNxBlendNormal, 1, 255, 0, 1},
      {kNxBlendAdd, 255, 100, 200, 255},    {kNxBlendAdd, 128, 100, 20, 20 + (100 * 129 >> 8)},
      {kNxBlendSubtract, 255, 100, 50, 0},  {kNxBlendSubtract, 255, 30, 50, 20},
      {kNxBlendMultiply, 255, 255, 255, 255}, {kNxBlendMultiply, 255, 128, 255, 127},
      {kNxBlendScreen, 255, 0, 0, 0},       {kNxBlendScreen, 255, 255, 10, 255},
      {kNxBlendLighten, 255, 10, 200, 200}, {kNxBlendDarken, 255, 10, 200, 10},
  };
  for (const ModeCase& c : cases) {
    // 37 pixels: whole SIMD blocks and a tail.
    auto dst = MakeSurface(32, 37, 3, Grey(c.dst));
    auto src = MakeSurface(32, 37, 3, Grey(c.src));
    NxBlt b;
    b.flags = c.mode | kNxBltOpacity;
    b.opacity = c.opacity;
    ASSERT_TRUE(dst->Blt(nullptr, src.get(), nullptr, &b));
    for (int x = 0; x < 37; ++x)
      ASSERT_EQ(At32(*dst, x, 1), Grey(c.expected)) << "mode " << c.mode << " opacity " << c.opacity << " x " << x;
  }
}

TEST_P(BlendArithmetic, ColourFillAlphaZeroDrawsNothingOpaqueStores) {
  auto dst = MakeSurface(32, 9, 2, 0x12345678);
  NxBlt b;
  b.flags = kNxBltColourFill;
  b.colour = 0x00FFFFFF;
  EXPECT_TRUE(dst->Blt(nullptr, nullptr, nullptr, &b));
  EXPECT_EQ(At32(*dst, 4, 1), 0x12345678u);
  b.colour = 0xFF00FF00;
  EXPECT_TRUE(dst->Blt(nullptr, nullptr, nullptr, &b));
  EXPECT_EQ(At32(*dst, 4, 1), 0xFF00FF00u);
  // Translucent fill: every channel, alpha included, blends with M[alpha].
  b.colour = 0x80FF0000;
  b.flags = kNxBltColourFill;
  // A fresh surface, because the translucent result depends on what lies below and dst now holds
  // green. Red becomes 255 * 129 >> 8 = 0x80 and alpha 128 * 129 >> 8 = 0x40, so the pixel is
  // 0x40800000.
  auto black = MakeSurface(32, 9, 1, 0);
  EXPECT_TRUE(black->Blt(nullptr, nullptr, nullptr, &b));
  EXPECT_EQ(At32(*black, 8, 0), (nx::BlendChannel(0, 0x80, 129) << 24) | 0x800000u);
}

TEST_P(BlendArithmetic, DestinationAlphaOverTransparentPixel) {
  for (uint32_t opacity : {255u, 128u}) {
    auto dst = MakeSurface(32, 5, 1, 0x00000000);
    auto src = MakeSurface(32, 5, 1, 0xFF336699);
    NxBlt b;
    b.flags = kNxBltDestAlpha | kNxBltOpacity;
    b.opacity = opacity;
    ASSERT_TRUE(dst->Blt(nullptr, src.get(), nullptr, &b));
    // Over a fully transparent pixel the source colour arrives unchanged and the opacity becomes
    // the alpha: 128 gives 0x80336699. A plain blend with the black below would have darkened 0x33
    // to 0x19.
    EXPECT_EQ(At32(*dst, 2, 0), (opacity << 24) | 0x336699u) << opacity;
  }
  // A blend mode with destination alpha is not supported and changes nothing.
  auto dst = MakeSurface(32, 2, 1, 0x11111111);
  auto src = MakeSurface(32, 2, 1, 0xFFFFFFFF);
  NxBlt b;
  b.flags = kNxBltDestAlpha | kNxBlendAdd;
  EXPECT_FALSE(dst->Blt(nullptr, src.get(), nullptr, &b));
  EXPECT_EQ(At32(*dst, 0, 0), 0x11111111u);
}

TEST_P(BlendArithmetic, SourceAlphaUsesProductOfOpacityAndAlpha) {
  auto dst = MakeSurface(32, 19, 1, 0xFF000000);
  auto src = MakeSurface(32, 19, 1, 0x80FFFFFF);
  NxBlt b;
  b.flags = kNxBltSrcAlpha | kNxBltOpacity;
  b.opacity = 255;
  ASSERT_TRUE(dst->Blt(nullptr, src.get(), nullptr, &b));
  // a = P[255][128] = 128, m = 129: 255 * 129 >> 8 = 128; alpha 0 + (128-255)... blends too.
  const uint32_t c = nx::BlendChannel(0, 255, 129), alpha = nx::BlendChannel(255, 128, 129);
  // Alpha is blended like a colour channel, so an opaque destination does not stay opaque: 255 +
  // (-127 * 129 >> 8) = 191, and the pixel is 0xBF808080. Pixel 18 is the last of the row.
  EXPECT_EQ(At32(*dst, 18, 0), (alpha << 24) | (c << 16) | (c << 8) | c);
  EXPECT_EQ(c, 128u);
}

TEST_P(BlendArithmetic, ColourThroughCoverage) {
  auto dst = MakeSurface(32, 4, 1, 0xFF000000);
  auto cov = MakeSurface(8, 4, 1, 0);
  const uint8_t levels[4] = {0, 128, 255, 64};
  for (int x = 0; x < 4; ++x) *cov->Pixel8(x, 0) = levels[x];
  NxBlt b;
  // With both flags set, the 8-bit source supplies coverage and `colour` supplies the paint. Level
  // 128 turns black into 255 * 129 >> 8 = 0x80 per channel, while alpha blends 255 with 255 and
  // stays opaque.
  b.flags = kNxBltColourFill | kNxBltSrcAlpha;
  b.colour = 0xFFFFFFFF;
  ASSERT_TRUE(dst->Blt(nullptr, cov.get(), nullptr, &b));
  EXPECT_EQ(At32(*dst, 0, 0), 0xFF000000u);
  EXPECT_EQ(At32(*dst, 1, 0), 0xFF808080u);
  EXPECT_EQ(At32(*dst, 2, 0), 0xFFFFFFFFu);
  // A 32-bit coverage source is refused.
  auto wide = MakeSurface(32, 4, 1, 0);
  EXPECT_FALSE(dst->Blt(nullptr, wide.get(), nullptr, &b));
}

// Rule bytes 0..255 along a row: which pixels show the (white) source.
std::string RuleCoverage(uint32_t phase, uint32_t vague) {
  auto dst = MakeSurface(32, 256, 1, 0xFF000000);
  auto src = MakeSurface(32, 256, 1, 0xFFFFFFFF);
  auto rule = MakeSurface(8, 256, 1, 0);
  for (int x = 0; x < 256; ++x) *rule->Pixel8(x, 0) = uint8_t(x);
  NxBlt b;
  b.flags = kNxBltRule;
  b.colour = phase;
  b.vague = vague;
  b.rule = rule.get();
  if (!dst->Blt(nullptr, src.get(), nullptr, &b)) return "failed";
  std::string out;
  for (int x = 0; x < 256; ++x) {
    // The lowest byte is enough, since black and white differ equally in each colour channel: 255
    // is pure source, 0 untouched destination, anything between a soft edge.
    uint32_t v = At32(*dst, x, 0) & 0xFF;
    out += v == 255 ? 'S' : v == 0 ? '.' : '~';
  }
  return out;
}

TEST_P(BlendArithmetic, RuleTransitionPhases) {
  // In the first half, 1..255, the source shows where the rule byte is below phase - 1: phase 255
  // covers bytes 0..253. From 257 to 511 it shows from byte phase - 257 up: phase 511 covers 254
  // and 255. Phase 256 is all source, and both ends, 0 and 512, draw nothing yet succeed.
  EXPECT_EQ(RuleCoverage(1, 0), std::string(256, '.'));
  EXPECT_EQ(RuleCoverage(255, 0), std::string(254, 'S') + "..");
  EXPECT_EQ(RuleCoverage(257, 0), std::string(256, 'S'));
  EXPECT_EQ(RuleCoverage(511, 0), std::string(254, '.') + "SS");
  EXPECT_EQ(RuleCoverage(0, 0), std::string(256, '.'));
  EXPECT_EQ(RuleCoverage(512, 0), std::string(256, '.'));
  EXPECT_EQ(RuleCoverage(256, 0), std::string(256, 'S'));
  EXPECT_EQ(RuleCoverage(513, 0), "failed");
  EXPECT_EQ(RuleCoverage(100, 512), "failed");
  // A soft edge of 16 levels: full below the phase, fading over 16 levels.
  std::string soft = RuleCoverage(100, 16);
  // The fade ends at byte 100 + 16 - 1 = 115; bytes 100..114 are mixed and bytes 0..98 are pure
  // source.
  EXPECT_EQ(soft.substr(0, 99), std::string(99, 'S'));
  EXPECT_EQ(soft.substr(100, 15), std::string(15, '~'));
  EXPECT_EQ(soft.substr(115), std::string(256 - 115, '.'));
}

TEST_P(BlendArithmetic, RuleFailures) {
  auto dst = MakeSurface(32, 8, 8, 0);
  auto src = MakeSurface(32, 8, 8, 0xFFFFFFFF);
  auto rule = MakeSurface(8, 4, 4, 0);
  NxBlt b;
  b.flags = kNxBltRule;
  b.colour = 100;
  b.rule = rule.get();
  NxRect big{0, 0, 8, 8}, small{0, 0, 4, 4};
  EXPECT_FALSE(dst->Blt(&big, src.get(), &small, &b)) << "unequal rectangles";
  EXPECT_FALSE(dst->Blt(&big, src.get(), &big, &b)) << "rule too small";
  // A 4-pixel-wide rectangle at offset 1 needs rule columns 1..4, but the rule has only 0..3. The
  // same call passes once the offset is back to 0, so the offset alone causes the refusal.
  b.ruleX = 1;
  EXPECT_FALSE(dst->Blt(&small, src.get(), &small, &b)) << "offset rule too small";
  b.ruleX = 0;
  EXPECT_TRUE(dst->Blt(&small, src.get(), &small, &b));
  // Made 8x8 so that its size fits and only the pixel depth can be the reason for the refusal.
  auto wideRule = MakeSurface(32, 8, 8, 0);
  b.rule = wideRule.get();
  EXPECT_FALSE(dst->Blt(&small, src.get(), &small, &b)) << "rule not 8-bit";
}

TEST_P(BlendArithmetic, OpacityLimits) {
  auto dst = MakeSurface(32, 3, 1, 0x01020304);
  auto src = MakeSurface(32, 3, 1, 0xFFFFFFFF);
  NxBlt b;
  b.flags = kNxBltOpacity;
  b.opacity = 256;
  EXPECT_FALSE(dst->Blt(nullptr, src.get(), nullptr, &b));
  // 0 is still in range: the call succeeds but leaves the destination as it was. The pixel check
  // covers the refused call before it too.
  b.opacity = 0;
  EXPECT_TRUE(dst->Blt(nullptr, src.get(), nullptr, &b));
  EXPECT_EQ(At32(*dst, 0, 0), 0x01020304u);
}

// The lambda names each instance after its kernel table. gtest wants these names unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kernels, BlendArithmetic, ::testing::ValuesIn(test::AvailableKernels()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(BlendTables, MatchTheirDefinitions) {
  const nx::BlendTables& t = nx::Tables();
  // M stretches 0..255 to 0..256 so that a shift by 8 loses nothing at full strength: 255 * 256 >>
  // 8 = 255.
  EXPECT_EQ(t.M[0], 0);
  EXPECT_EQ(t.M[1], 2);
  EXPECT_EQ(t.M[255], 256);
  EXPECT_EQ(t.Mt[2], 0);
  EXPECT_EQ(t.Mt[3], 4);
  EXPECT_EQ(t.P[255][255], 255);
  EXPECT_EQ(t.P[128][255], 128);
  EXPECT_EQ(t.U[0][128], 128);
  EXPECT_EQ(t.U[255][3], 255);
  EXPECT_EQ(t.W[0][0], 255);
  EXPECT_EQ(t.W[255][0], 0);
  EXPECT_EQ(t.W[255][255], 255);
  EXPECT_EQ(t.R[0xAB], 0xABABABABu);
  EXPECT_EQ(t.C(-5), 0);
  EXPECT_EQ(t.C(300), 255);
  EXPECT_EQ(t.C(77), 77);
  // The destination-alpha shortcut for a = 0 relies on these.
  for (int d = 1; d < 256; ++d) {
    // The loop starts at d = 1 because W[0][0] is 255, as checked above, not 0.
    ASSERT_EQ(t.W[d][0], 0) << d;
    ASSERT_EQ(t.U[d][0], d) << d;
  }
  EXPECT_EQ(t.W[21][255], 254) << "double rounding of 255 * (s/d) / (s/d)";
  // The SIMD kernels compute P as (v + (v >> 8)) >> 8 with v = x * y + 128.
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y) {
      // This must equal P for all 65536 pairs, or SIMD and table-based results would differ. For
      // 255 * 255, v = 65153 and (65153 + 254) >> 8 = 255; that largest sum, 65407, still fits 16
      // unsigned bits.
      const int v = x * y + 128;
      ASSERT_EQ(t.P[x][y], (v + (v >> 8)) >> 8) << x << "," << y;
    }
}

}  // namespace
}  // namespace tavok
