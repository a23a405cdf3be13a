// Surface basics: storage layout, clip rectangle, origin, fills, masked copies,
// the drawer's refusals on 8-bit destinations, and the scratch surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "nx_test_util.h"

namespace tavok {
namespace {

using test::At32;
using test::At8;
using test::MakeSurface;

TEST(Surface, CreateIsBottomUpWithGreyPalette) {
  CNxSurface s(8);
  ASSERT_TRUE(s.Create(5, 3));
  EXPECT_EQ(s.GetClipRect(), (NxRect{0, 0, 5, 3}));
  const CNxDIBImage& img = s.GetImage();
  EXPECT_EQ(img.header->biHeight, 3);
  EXPECT_EQ(img.pitch, -8);  // 5 bytes rounded to 8, walking up through memory
  EXPECT_EQ(img.topRow, img.bits + 2 * 8);
  EXPECT_EQ(img.colourCount, 256);
  EXPECT_EQ(img.Colours()[200], 0xC8C8C8u);
  EXPECT_FALSE(s.Create(5, 3)) << "a surface is created once";
  CNxSurface bad(32);
  EXPECT_FALSE(bad.Create(0, 10));
  CNxSurface odd(17);
  EXPECT_EQ(odd.GetBitCount(), 32) << "any depth other than 8 means 32";
}

// New pixels are transparent black and 64-byte aligned however their memory
// was used before: small blocks, large ones and ones freed dirty just before.
TEST(Surface, NewSurfacesAreClearAndAligned) {
  for (int round = 0; round < 2; ++round)
    for (auto [depth, width, height] : {std::tuple{32, 800, 600}, {8, 800, 600}, {32, 7, 3}, {8, 5, 1}, {32, 1024, 1024}}) {
      SCOPED_TRACE(testing::Message() << depth << "-bit " << width << "x" << height << " round " << round);
      auto s = MakeSurface(depth, width, height);
      const CNxDIBImage& img = s->GetImage();
      EXPECT_EQ(reinterpret_cast<uintptr_t>(img.bits) % 64, 0u);
      const size_t bytes = size_t(-img.pitch) * size_t(height);
      bool clear = true;
      for (size_t i = 0; i < bytes; ++i) clear = clear && img.bits[i] == 0;
      EXPECT_TRUE(clear);
      s->FillRect(nullptr, 0xFFFFFFFF);  // leaves dirty memory for the next round
    }
}

TEST(Surface, SetClipRectClampsToBounds) {
  auto s = MakeSurface(32, 800, 600);
  NxRect wide{-10, -10, 900, 700};
  s->SetClipRect(&wide);
  EXPECT_EQ(s->GetClipRect(), (NxRect{0, 0, 800, 600}));
  NxRect part{100, 50, 300, 60};
  s->SetClipRect(&part);
  EXPECT_EQ(s->GetClipRect(), part);
  s->SetClipRect(nullptr);
  EXPECT_EQ(s->GetClipRect(), (NxRect{0, 0, 800, 600}));
}

TEST(Surface, FillRectHonoursOriginClipAndDepth) {
  auto s8 = MakeSurface(8, 4, 4, 0);
  s8->FillRect(nullptr, 0x123456AB);
  EXPECT_EQ(At8(*s8, 3, 3), 0xAB) << "8-bit stores the lowest byte";
  auto s = MakeSurface(32, 10, 10, 0);
  s->SetOrigin(2, 3);
  NxRect clip{0, 0, 6, 10};
  s->SetClipRect(&clip);
  NxRect r{0, 0, 8, 2};
  s->FillRect(&r, 0xFFAA0000);
  EXPECT_EQ(At32(*s, 2, 3), 0xFFAA0000u);
  EXPECT_EQ(At32(*s, 5, 4), 0xFFAA0000u);
  EXPECT_EQ(At32(*s, 6, 3), 0u) << "clipped on the right";
  EXPECT_EQ(At32(*s, 1, 3), 0u) << "moved by the origin";
  EXPECT_EQ(At32(*s, 2, 5), 0u);
}

TEST(Surface, BltAtCopiesAndMirrors) {
  auto src = MakeSurface(32, 3, 2, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) *src->Pixel32(x, y) = 0xFF000000u | uint32_t(10 * y + x);
  auto dst = MakeSurface(32, 6, 4, 0);
  ASSERT_TRUE(dst->BltAt(1, 1, src.get(), nullptr, nullptr));
  EXPECT_EQ(At32(*dst, 1, 1), 0xFF000000u);
  EXPECT_EQ(At32(*dst, 3, 2), 0xFF00000Cu);
  NxBlt b;
  b.flags = kNxBltMirror | kNxBltFlip | kNxBltAlwaysBlend;  // a copy walked backwards both ways
  b.flags |= kNxBltOpacity;
  b.opacity = 255;
  ASSERT_TRUE(dst->BltAt(0, 0, src.get(), nullptr, &b));
  EXPECT_EQ(At32(*dst, 0, 0), 0xFF00000Cu);
  EXPECT_EQ(At32(*dst, 2, 1), 0xFF000000u);
}

TEST(Surface, BltFromItselfReadsTheOldPixels) {
  auto s = MakeSurface(32, 4, 1, 0);
  for (int x = 0; x < 4; ++x) *s->Pixel32(x, 0) = uint32_t(x + 1);
  NxBlt b;
  b.flags = kNxBltMirror | kNxBltAlwaysBlend;
  ASSERT_TRUE(s->Blt(nullptr, nullptr, nullptr, &b));
  EXPECT_EQ(At32(*s, 0, 0), 4u);
  EXPECT_EQ(At32(*s, 3, 0), 1u);
}

TEST(Surface, MaskedCopyWritesAnEightBitImageIntoAlpha) {
  auto dst = MakeSurface(32, 3, 1, 0xFF112233);
  auto mask = MakeSurface(8, 3, 1, 0x40);
  NxBlt b;
  b.flags = kNxBltMask;
  b.mask = 0xFF000000;
  ASSERT_TRUE(dst->Blt(nullptr, mask.get(), nullptr, &b));
  EXPECT_EQ(At32(*dst, 2, 0), 0x40112233u);
  // Masked fill: the colour through the mask.
  b.flags = kNxBltColourFill | kNxBltMask;
  b.mask = 0x0000FF00;
  b.colour = 0x00007700;
  ASSERT_TRUE(dst->Blt(nullptr, nullptr, nullptr, &b));
  EXPECT_EQ(At32(*dst, 0, 0), 0x40117733u);
}

TEST(Surface, EightBitDestinationsRefuseBlends) {
  auto dst = MakeSurface(8, 4, 4, 7);
  auto src8 = MakeSurface(8, 4, 4, 9);
  auto src32 = MakeSurface(32, 4, 4, 0xFFFFFFFF);
  NxBlt b;
  EXPECT_TRUE(dst->Blt(nullptr, src8.get(), nullptr, nullptr));
  EXPECT_EQ(At8(*dst, 1, 1), 9);
  EXPECT_FALSE(dst->Blt(nullptr, src32.get(), nullptr, nullptr)) << "plain copy needs an 8-bit source";
  b.flags = kNxBltOpacity;
  b.opacity = 128;
  EXPECT_FALSE(dst->Blt(nullptr, src8.get(), nullptr, &b));
  b.flags = kNxBltSrcAlpha;
  EXPECT_FALSE(dst->Blt(nullptr, src32.get(), nullptr, &b));
  b.flags = kNxBltColourFill;
  b.colour = 0x80FFFFFF;
  EXPECT_FALSE(dst->Blt(nullptr, nullptr, nullptr, &b));
  b.colour = 0xFF000033;
  EXPECT_TRUE(dst->Blt(nullptr, nullptr, nullptr, &b));
  EXPECT_EQ(At8(*dst, 3, 3), 0x33);
  b.flags = kNxBltMask;
  b.mask = 0x0F;
  EXPECT_TRUE(dst->Blt(nullptr, src32.get(), nullptr, &b));
  EXPECT_EQ(At8(*dst, 0, 0), 0x3F);
  b.flags = kNxBltColourFill | kNxBltMask;
  b.mask = 0xFF;
  EXPECT_FALSE(dst->Blt(nullptr, nullptr, nullptr, &b)) << "masked fill needs 32 bits";
  NxFilterBlt f;
  EXPECT_FALSE(dst->Filter(nullptr, f));
}

TEST(Surface, BlurAveragesAlongRowsWithRepeatedEdges) {
  auto src = MakeSurface(8, 3, 1, 0);
  *src->Pixel8(1, 0) = 255;
  auto dst = MakeSurface(8, 3, 1, 1);
  NxBlt b;
  b.flags = kNxBltBlur;
  b.blurRadius = 1;
  ASSERT_TRUE(dst->Blt(nullptr, src.get(), nullptr, &b));
  // (255 * floor(65536 / 3) + 0x8000) >> 16 = 85 everywhere: the edges repeat 0.
  EXPECT_EQ(At8(*dst, 0, 0), 85);
  EXPECT_EQ(At8(*dst, 1, 0), 85);
  EXPECT_EQ(At8(*dst, 2, 0), 85);
  // A huge radius averages the edge pixel repeated: still defined, still fast.
  b.blurRadius = 4000000000u;
  ASSERT_TRUE(dst->Blt(nullptr, src.get(), nullptr, &b));
  EXPECT_EQ(At8(*dst, 1, 0), 0);
}

TEST(Surface, DynamicDrawerMatchesCustomDrawer) {
  auto src = MakeSurface(32, 16, 4, 0x80C08040);
  auto a = MakeSurface(32, 16, 4, 0xFF102030);
  auto b = MakeSurface(32, 16, 4, 0xFF102030);
  NxBlt blt;
  blt.flags = kNxBltSrcAlpha | kNxBltOpacity | kNxBltMirror;
  blt.opacity = 200;
  ASSERT_TRUE(a->Blt(nullptr, src.get(), nullptr, &blt));
  blt.flags |= kNxBltDynamic;
  ASSERT_TRUE(b->Blt(nullptr, src.get(), nullptr, &blt));
  ASSERT_TRUE(b->Blt(nullptr, src.get(), nullptr, &blt)) << "the kept variant runs again";
  ASSERT_TRUE(a->Blt(nullptr, src.get(), nullptr, &blt));
  for (int x = 0; x < 16; ++x) EXPECT_EQ(At32(*a, x, 2), At32(*b, x, 2));
  // Stretched blend modes: refused by the custom drawer, run by the dynamic one
  // with the same per-pixel arithmetic as the same-size blit of the samples.
  NxRect wide{0, 0, 16, 4}, narrow{0, 0, 8, 4};
  auto plain = MakeSurface(32, 16, 4, 0xFF102030);
  NxBlt add;
  add.flags = kNxBlendAdd | kNxBltOpacity;
  add.opacity = 100;
  EXPECT_FALSE(plain->Blt(&wide, src.get(), &narrow, &add));
  add.flags |= kNxBltDynamic;
  EXPECT_TRUE(plain->Blt(&wide, src.get(), &narrow, &add));
  auto same = MakeSurface(32, 16, 4, 0xFF102030);
  add.flags &= ~kNxBltDynamic;
  ASSERT_TRUE(same->Blt(nullptr, src.get(), nullptr, &add));  // src is uniform, so samples are alike
  EXPECT_EQ(At32(*plain, 15, 3), At32(*same, 15, 3));
  blt.flags = kNxBltDynamic | kNxBltRule;
  EXPECT_FALSE(b->Blt(nullptr, src.get(), nullptr, &blt)) << "rules are not the dynamic drawer's";
  auto s8 = MakeSurface(8, 4, 4, 0);
  blt.flags = kNxBltDynamic;
  EXPECT_FALSE(s8->Blt(nullptr, s8.get(), nullptr, &blt));
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

TEST(Blur, ThirtyTwoBitBlurModes) {
  auto src = test::MakeSurface(32, 3, 1, 0x00000000);
  *src->Pixel32(1, 0) = 0xFFFFFFFF;
  NxBlt b;
  b.flags = kNxBltBlur;
  b.blurRadius = 1;
  // Stored directly: every channel, alpha too, is the mean 85.
  auto dst = test::MakeSurface(32, 3, 1, 0x11223344);
  ASSERT_TRUE(dst->Blt(nullptr, src.get(), nullptr, &b));
  EXPECT_EQ(test::At32(*dst, 0, 0), 0x55555555u);
  // With source alpha: colour blends by P[255][85] = 85, the destination keeps its alpha.
  b.flags |= kNxBltSrcAlpha;
  auto keep = test::MakeSurface(32, 3, 1, 0x40000000);
  ASSERT_TRUE(keep->Blt(nullptr, src.get(), nullptr, &b));
  const uint32_t c = (85u * 86) >> 8;  // 0 + floor(85 * M[85] / 256)
  EXPECT_EQ(test::At32(*keep, 2, 0), 0x40000000u | c * 0x010101u);
  // Colour through blurred coverage: the coverage is blurred, then used.
  auto cov = test::MakeSurface(8, 3, 1, 0);
  *cov->Pixel8(1, 0) = 255;
  auto text = test::MakeSurface(32, 3, 1, 0xFF000000);
  NxBlt t;
  t.flags = kNxBltColourFill | kNxBltSrcAlpha | kNxBltBlur;
  t.colour = 0xFFFFFFFF;
  t.blurRadius = 1;
  ASSERT_TRUE(text->Blt(nullptr, cov.get(), nullptr, &t));
  EXPECT_EQ(test::At32(*text, 0, 0) & 0xFF, (255u * 86) >> 8);
  t.flags = kNxBltColourFill | kNxBltBlur;  // blurred coverage needs source alpha
  EXPECT_FALSE(text->Blt(nullptr, cov.get(), nullptr, &t));
}

}  // namespace
}  // namespace tavok

#include <random>

#include "graphics/nx/nx_draw_common.h"

namespace tavok {
namespace {

// The blur written straight from its definition: the mean of 2r + 1 pixels,
// edge pixels repeated, sum * floor(65536 / (2r + 1)) + 0x8000 >> 16.
uint8_t NaiveBlur(const std::vector<uint8_t>& row, int width, int channels, int64_t r, int x, int c) {
  uint64_t sum = 0;
  for (int64_t k = x - r; k <= x + r; ++k) sum += row[size_t(std::clamp<int64_t>(k, 0, width - 1)) * channels + c];
  return uint8_t((sum * (65536 / uint64_t(2 * r + 1)) + 0x8000) >> 16);
}

TEST(Blur, SlidingWindowMatchesTheDefinition) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 400; ++trial) {
    const int channels = trial % 2 ? 4 : 1;
    const int width = 1 + int(rng() % 90);
    const uint32_t radius = trial % 7 == 0 ? 1 + rng() % 200 : rng() % 12;
    const int x0 = int(rng() % width);
    const int n = 1 + int(rng() % (width - x0));
    std::vector<uint8_t> row(size_t(width) * channels);
    for (auto& v : row) v = uint8_t(rng());
    std::vector<uint8_t> out(size_t(n) * channels);
    nx::BoxBlurRow(row.data(), width, channels, radius, x0, n, out.data());
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        ASSERT_EQ(out[size_t(i) * channels + c], NaiveBlur(row, width, channels, radius, x0 + i, c))
            << "trial " << trial << " width " << width << " r " << radius << " x0 " << x0 << " i " << i;
  }
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

// Views share their source's pixels; a view written first takes a copy while
// other views remain, and the source's own buffer when it is the last. A view
// of a view keeps the pixels alive after the view in between is gone.
TEST(SurfaceSharing, ViewsCopyBeforeWritingAndTheLastTakesTheBuffer) {
  auto source = std::make_shared<CNxSurface>(32);
  ASSERT_TRUE(source->Create(40, -30));  // top-down rows keep their order in a view
  source->FillRect(nullptr, 0xFF112233u);
  *source->Pixel32(3, 4) = 0xFF445566u;
  uint8_t* const shared = source->PixelMemory();
  CNxSurface a(32), b(32), c(32);
  ASSERT_TRUE(a.ShareFrom(source));
  {
    auto middle = std::make_unique<CNxSurface>(32);
    ASSERT_TRUE(middle->ShareFrom(source));
    ASSERT_TRUE(b.ShareFrom(std::shared_ptr<CNxSurface>(std::move(middle))));
  }
  source.reset();
  EXPECT_FALSE(c.ShareFrom(nullptr));
  EXPECT_EQ(a.PixelMemory(), shared);
  EXPECT_EQ(b.PixelMemory(), shared);
  EXPECT_EQ(*b.Pixel32(3, 4), 0xFF445566u);
  EXPECT_EQ(b.GetPitch(), a.GetPitch());

  ASSERT_TRUE(a.MakePrivate());  // b still views: a copies
  EXPECT_FALSE(a.SharesPixels());
  EXPECT_NE(a.PixelMemory(), shared);
  a.FillRect(nullptr, 0xFF000000u);
  EXPECT_EQ(*b.Pixel32(3, 4), 0xFF445566u);
  EXPECT_EQ(*b.Pixel32(39, 29), 0xFF112233u);

  ASSERT_TRUE(b.MakePrivate());  // the last view: the buffer becomes b's
  EXPECT_EQ(b.PixelMemory(), shared);
  EXPECT_EQ(*b.Pixel32(3, 4), 0xFF445566u);
  b.FillRect(nullptr, 0xFFFFFFFFu);
  EXPECT_EQ(*a.Pixel32(3, 4), 0xFF000000u);
}

}  // namespace
}  // namespace tavok
