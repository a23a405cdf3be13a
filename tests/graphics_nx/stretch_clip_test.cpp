// Clipping of same-size, mirrored and stretched pairs; nearest and smooth sampling.
#include <gtest/gtest.h>

#include "graphics/nx/nx_clip.h"
#include "graphics/nx/nx_tables.h"
#include "nx_test_util.h"

namespace tavok {
namespace {

using test::At32;
using test::MakeSurface;

std::unique_ptr<CNxSurface> Ramp(int w, int h) {
  auto s = MakeSurface(32, w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *s->Pixel32(x, y) = 0xFF000000u | uint32_t(y << 8) | uint32_t(x * 16);
  return s;
}

TEST(Stretch, SmoothTwoByTwoToOneFallsBackToNearest) {
  auto src = Ramp(2, 2);
  auto dst = MakeSurface(32, 1, 1, 0);
  NxBlt b;
  b.flags = kNxBltSmooth;
  NxRect d{0, 0, 1, 1}, s{0, 0, 2, 2};
  ASSERT_TRUE(dst->Blt(&d, src.get(), &s, &b));
  EXPECT_EQ(At32(*dst, 0, 0), At32(*src, 0, 0));
}

TEST(Stretch, SmoothUsesTopBitsOfTheFraction) {
  auto src = MakeSurface(32, 2, 2, 0);
  *src->Pixel32(0, 0) = 0x00000000;
  *src->Pixel32(1, 0) = 0x000000FF;
  *src->Pixel32(0, 1) = 0x0000FF00;
  *src->Pixel32(1, 1) = 0x0000FFFF;
  auto dst = MakeSurface(32, 3, 3, 0);
  NxBlt b;
  b.flags = kNxBltSmooth;
  NxRect d{0, 0, 3, 3}, s{0, 0, 2, 2};
  ASSERT_TRUE(dst->Blt(&d, src.get(), &s, &b));
  // Steps of 1/3: fractions 0, 0x55.., 0xAA.. -> weights 0, 0x55, 0xAA.
  const uint32_t blue = nx::BlendChannel(nx::BlendChannel(0, 255, 0x55), nx::BlendChannel(0, 255, 0x55), 0x55);
  const uint32_t green = nx::BlendChannel(0, 255, 0x55);
  EXPECT_EQ(At32(*dst, 1, 1), (green << 8) | blue);
  EXPECT_EQ(At32(*dst, 0, 0), 0u);
  EXPECT_EQ(At32(*dst, 2, 0) & 0xFF, nx::BlendChannel(0, 255, 0xAA));
}

TEST(Stretch, NearestDoublesAndClipsWithStartingFraction) {
  auto src = Ramp(4, 1);
  auto dst = MakeSurface(32, 8, 1, 0);
  NxRect clip{3, 0, 8, 1};
  dst->SetClipRect(&clip);
  NxRect d{0, 0, 8, 1}, s{0, 0, 4, 1};
  ASSERT_TRUE(dst->Blt(&d, src.get(), &s, nullptr));
  EXPECT_EQ(At32(*dst, 2, 0), 0u);
  EXPECT_EQ(At32(*dst, 3, 0), At32(*src, 1, 0)) << "position 1.5 after trimming three pixels";
  EXPECT_EQ(At32(*dst, 4, 0), At32(*src, 2, 0));
  EXPECT_EQ(At32(*dst, 7, 0), At32(*src, 3, 0));
}

TEST(Clip, SourceOutsideTheSurfaceTrimsTheDestination) {
  auto src = Ramp(4, 1);
  auto dst = MakeSurface(32, 6, 1, 0x11);
  NxRect d{0, 0, 6, 1}, s{-2, 0, 4, 1};
  ASSERT_TRUE(dst->Blt(&d, src.get(), &s, nullptr));
  EXPECT_EQ(At32(*dst, 1, 0), 0x11u);
  EXPECT_EQ(At32(*dst, 2, 0), At32(*src, 0, 0));
  EXPECT_EQ(At32(*dst, 5, 0), At32(*src, 3, 0));
  // Mirrored: the walk starts at the right edge; the pixels beyond the left edge
  // of the source are trimmed from the end of the destination instead.
  auto m = MakeSurface(32, 6, 1, 0x11);
  NxBlt b;
  b.flags = kNxBltMirror | kNxBltAlwaysBlend | kNxBltOpacity;
  b.opacity = 255;
  ASSERT_TRUE(m->Blt(&d, src.get(), &s, &b));
  EXPECT_EQ(At32(*m, 0, 0), At32(*src, 3, 0));
  EXPECT_EQ(At32(*m, 3, 0), At32(*src, 0, 0));
  EXPECT_EQ(At32(*m, 4, 0), 0x11u);
}

TEST(Clip, FlippedBlitAgainstTheClipBottom) {
  auto src = Ramp(1, 4);
  auto dst = MakeSurface(32, 1, 4, 0);
  NxRect clip{0, 0, 1, 2};
  dst->SetClipRect(&clip);
  NxBlt b;
  b.flags = kNxBltFlip | kNxBltAlwaysBlend | kNxBltOpacity;
  b.opacity = 255;
  ASSERT_TRUE(dst->Blt(nullptr, src.get(), nullptr, &b));
  EXPECT_EQ(At32(*dst, 0, 0), At32(*src, 0, 3));
  EXPECT_EQ(At32(*dst, 0, 1), At32(*src, 0, 2));
  EXPECT_EQ(At32(*dst, 0, 2), 0u);
}

TEST(Clip, TruncatedStepNeverSamplesBeforeTheSource) {
  // Source -1..1 over 6 pixels: trimming ceil(1 * 6 / 2) = 3 pixels leaves the
  // truncated position a hair below 0, so one more pixel is cut.
  nx::ClipAxis a;
  ASSERT_TRUE(nx::ClipStretchAxis(0, 6, -1, 1, 0, 100, 4, false, a));
  EXPECT_EQ(a.dst, 4);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a.Sample(0), 0);
  EXPECT_EQ(a.Sample(a.count - 1), 0);
  // Same size: exact steps, nothing lost.
  ASSERT_TRUE(nx::ClipStretchAxis(10, 20, 5, 15, 12, 18, 100, false, a));
  EXPECT_EQ(a.dst, 12);
  EXPECT_EQ(a.count, 6);
  EXPECT_EQ(a.Sample(0), 7);
  // Mirrored, trimmed at both ends.
  ASSERT_TRUE(nx::ClipStretchAxis(0, 10, 10, 0, 2, 9, 10, false, a));
  EXPECT_EQ(a.Sample(0), 7);
  EXPECT_EQ(a.Sample(a.count - 1), 1);
}

TEST(Stretch, UnequalSizesFailForOtherRoutines) {
  auto src = Ramp(4, 4);
  auto dst = MakeSurface(32, 8, 8, 0);
  NxRect d{0, 0, 8, 8}, s{0, 0, 4, 4};
  NxBlt b;
  b.flags = kNxBlendAdd | kNxBltOpacity;
  b.opacity = 100;
  EXPECT_FALSE(dst->Blt(&d, src.get(), &s, &b));
  b.flags = kNxBltDestAlpha;
  EXPECT_FALSE(dst->Blt(&d, src.get(), &s, &b));
  b.flags = kNxBltBlur;
  b.blurRadius = 2;
  EXPECT_FALSE(dst->Blt(&d, src.get(), &s, &b));
  b.flags = kNxBltSrcAlpha | kNxBltSmooth;
  EXPECT_TRUE(dst->Blt(&d, src.get(), &s, &b));
  b.flags = kNxBltOpacity;
  b.opacity = 128;
  EXPECT_TRUE(dst->Blt(&d, src.get(), &s, &b));
}

TEST(Stretch, SmoothSourceAlphaRepairsTransparentColours) {
  // A transparent pixel beside an opaque one takes its colour, so the mixed
  // edge keeps the opaque colour instead of darkening towards black.
  auto src = MakeSurface(32, 2, 2, 0);
  *src->Pixel32(0, 0) = *src->Pixel32(0, 1) = 0xFFFF0000;
  auto dst = MakeSurface(32, 3, 3, 0xFF000000);
  NxBlt b;
  b.flags = kNxBltSrcAlpha | kNxBltSmooth;
  NxRect d{0, 0, 3, 3}, s{0, 0, 2, 2};
  ASSERT_TRUE(dst->Blt(&d, src.get(), &s, &b));
  const uint32_t a = nx::BlendChannel(255, 0, 0x55);  // interpolated alpha at x = 1/3
  const uint32_t red = nx::BlendChannel(0, 255, nx::Tables().M[a]);
  EXPECT_EQ((At32(*dst, 1, 0) >> 16) & 0xFF, red);
  // Without the repair (and with the thresholded multiplier) red is diluted.
  auto raw = MakeSurface(32, 3, 3, 0xFF000000);
  b.flags |= kNxBltSmoothNoRepair;
  ASSERT_TRUE(raw->Blt(&d, src.get(), &s, &b));
  const uint32_t diluted = nx::BlendChannel(255, 0, 0x55);
  EXPECT_EQ((At32(*raw, 1, 0) >> 16) & 0xFF, nx::BlendChannel(0, diluted, nx::Tables().Mt[a]));
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

TEST(Stretch, EightBitNearestAndSmooth) {
  auto src = test::MakeSurface(8, 2, 2, 0);
  *src->Pixel8(1, 0) = 200;
  *src->Pixel8(0, 1) = 100;
  *src->Pixel8(1, 1) = 50;
  auto dst = test::MakeSurface(8, 4, 4, 7);
  NxRect d{0, 0, 4, 4}, s{0, 0, 2, 2};
  ASSERT_TRUE(dst->Blt(&d, src.get(), &s, nullptr));
  EXPECT_EQ(test::At8(*dst, 1, 1), 0);
  EXPECT_EQ(test::At8(*dst, 2, 1), 200);
  EXPECT_EQ(test::At8(*dst, 3, 3), 50);
  NxBlt b;
  b.flags = kNxBltSmooth;
  NxRect d3{0, 0, 3, 3};
  ASSERT_TRUE(dst->Blt(&d3, src.get(), &s, &b));
  const uint32_t top = nx::BlendChannel(0, 200, 0x55), bottom = nx::BlendChannel(100, 50, 0x55);
  EXPECT_EQ(test::At8(*dst, 1, 1), nx::BlendChannel(top, bottom, 0x55));
  // Mirrored: the walk starts at the right-hand pixel.
  b.flags = kNxBltMirror;
  ASSERT_TRUE(dst->Blt(&d, src.get(), &s, &b));
  EXPECT_EQ(test::At8(*dst, 0, 0), 200);
  EXPECT_EQ(test::At8(*dst, 3, 0), 0);
}

}  // namespace
}  // namespace tavok
