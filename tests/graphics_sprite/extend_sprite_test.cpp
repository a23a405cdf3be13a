// The extended sprite: source rectangle, scaling, rotation, blur, wave, mask.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "graphics/nx/nx_surface.h"
#include "graphics/sprite/extend_rotation.h"
#include "graphics/sprite/extend_wave.h"
#include "graphics/sprite/nx_extend_sprite.h"
#include "graphics/sprite/nx_window.h"

namespace tavok {
namespace {

// Stage uses these bounds for the root window, for the rectangle passed to SetSurface and for
// rendering, so the coordinates in the tests are root coordinates. The output surface repeats 800
// by 600 as literals and has to change with them.
constexpr NxRect kScreen{0, 0, 800, 600};
// What the output holds where no sprite has drawn. A Gradient pixel can't be mistaken for it,
// since its red is 7.
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A picture whose every pixel is different: blue from x, green from y, red 7.
std::unique_ptr<CNxSurface> Gradient(int32_t w, int32_t h, uint32_t stepX = 1, uint32_t stepY = 1) {
  auto s = std::make_unique<CNxSurface>(32);
  EXPECT_TRUE(s->Create(w, h));
  // With steps of 1, pixel (19, 9) becomes 0xFF070913. Larger steps must keep x * stepX and y *
  // stepY within 255, or a channel carries into its neighbour and the picture no longer tells
  // positions apart.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      *s->Pixel32(x, y) = 0xFF070000u | (uint32_t(y) * stepY << 8) | (uint32_t(x) * stepX);
  return s;
}

// One extended sprite below an 800 by 600 root window, with a surface to render into. The sprite
// refers to the caller's picture, so the tests declare the picture before the Stage and it
// outlives the sprite.
struct Stage {
  Stage() {
    root.SetRect(&kScreen);
    sprite = MakeSprite<CNxExtendSprite>(&root);
  }
  void Show(CNxSurface* picture) {
    sprite->SetSurface(picture, &kScreen);
    // The rectangle given to SetSurface is the whole screen, so the source rectangle is then
    // narrowed to the picture's real size.
    NxRect whole = picture->GetRect();
    sprite->SetSourceRect(&whole);
  }
  uint32_t At(int x, int y) {
    // The first read renders the tree and later reads reuse that frame. Whatever a test sets on
    // the sprite must therefore be set before its first At; a later change would not show.
    if (!rendered) {
      EXPECT_TRUE(out.Create(800, 600));
      root.Render(&out, kScreen);
      rendered = true;
    }
    return *out.Pixel32(x, y);
  }
  CNxWindow root;
  CNxExtendSprite* sprite;
  CNxSurface out{32};
  bool rendered = false;
};

TEST(ExtendSprite, DrawsThePictureAtItsPosition) {
  auto pic = Gradient(20, 10);
  Stage s;
  s.Show(pic.get());
  s.sprite->SetPicturePosition(100, 50);
  // A 20 by 10 picture at (100, 50) covers x 100 to 119 and y 50 to 59. The two white probes lie
  // one pixel past its right and left edges.
  EXPECT_EQ(s.At(100, 50), *pic->Pixel32(0, 0));
  EXPECT_EQ(s.At(119, 59), *pic->Pixel32(19, 9));
  EXPECT_EQ(s.At(120, 50), kWhite);
  EXPECT_EQ(s.At(99, 50), kWhite);
}

TEST(ExtendSprite, HalfScaleOf200x100DrawsCentredAt50_25) {
  auto pic = std::make_unique<CNxSurface>(32);
  ASSERT_TRUE(pic->Create(200, 100));
  pic->FillRect(nullptr, 0xFFFF0000);
  Stage s;
  s.Show(pic.get());
  s.sprite->SetPicturePosition(300, 200);
  s.sprite->SetScale(0.5, 0.5);
  // The scaled size is 100 by 50, so the margins inside the unscaled area are (200 - 100) / 2 = 50
  // and (100 - 50) / 2 = 25. From (300, 200) that gives x 350 to 449 and y 225 to 274; the white
  // probes sit one pixel outside each of the four edges.
  EXPECT_EQ(s.At(350, 225), 0xFFFF0000u);
  EXPECT_EQ(s.At(449, 274), 0xFFFF0000u);
  EXPECT_EQ(s.At(349, 225), kWhite);
  EXPECT_EQ(s.At(350, 224), kWhite);
  EXPECT_EQ(s.At(450, 274), kWhite);
  EXPECT_EQ(s.At(449, 275), kWhite);
}

TEST(ExtendSprite, ZeroScaleDrawsNothing) {
  auto pic = Gradient(20, 10);
  Stage s;
  s.Show(pic.get());
  // One zero factor is enough. The probe at (5, 5) would lie inside the unscaled picture, so white
  // there means that nothing was drawn.
  s.sprite->SetScale(0.0, 1.0);
  EXPECT_EQ(s.At(5, 5), kWhite);
}

TEST(ExtendSprite, SourceRectangleSelectsPartOfThePicture) {
  auto pic = Gradient(20, 10);
  Stage s;
  s.Show(pic.get());
  // Right and bottom are exclusive, so this is a part of 5 by 4 pixels. It is drawn from the
  // sprite's own origin: source pixel (5, 2) appears at (0, 0) and column 5 is already empty.
  NxRect part{5, 2, 10, 6};
  s.sprite->SetSourceRect(&part);
  EXPECT_EQ(s.At(0, 0), *pic->Pixel32(5, 2));
  EXPECT_EQ(s.At(4, 3), *pic->Pixel32(9, 5));
  EXPECT_EQ(s.At(5, 0), kWhite);
}

TEST(ExtendSprite, Rotation360IsTheUnrotatedPicture) {
  auto pic = Gradient(20, 10);
  Stage s;
  s.Show(pic.get());
  s.sprite->SetRotation(false, 360);
  // A full turn is reduced to 0, and the sprite goes on using the caller's surface itself, which
  // the pointer comparison below checks.
  EXPECT_EQ(s.sprite->Rotation(), 0);
  EXPECT_EQ(s.sprite->GetSurface(), pic.get());
  EXPECT_EQ(s.At(0, 0), *pic->Pixel32(0, 0));
  EXPECT_EQ(s.At(19, 9), *pic->Pixel32(19, 9));
}

TEST(ExtendSprite, QuarterTurnsAreExactPermutations) {
  // Odd sides, so the rotation centre falls on a pixel.
  const int32_t w = 7, h = 5;
  auto pic = Gradient(w, h);
  for (int degrees : {90, 270}) {
    Stage s;
    s.Show(pic.get());
    s.sprite->SetRotation(false, degrees);
    ASSERT_NE(s.sprite->RotatedSurface(), nullptr);
    // The sides swap, and the offsets keep the centre in place: for 7 by 5 they are 1 and -1, so
    // the turned centre (2.5, 3.5) lands on the old one, (3.5, 2.5).
    EXPECT_EQ(s.sprite->RotatedRect(), (NxRect{0, 0, h, w}));
    EXPECT_EQ(s.sprite->RotationOffsetX(), (w - h) / 2);
    EXPECT_EQ(s.sprite->RotationOffsetY(), (h - w) / 2);
    CNxSurface* r = s.sprite->RotatedSurface();
    // The turned picture has w rows and h columns, so j runs to w and i to h. Its pixel (0, 0)
    // comes from (6, 0), the top right, at 90 degrees and from (0, 4), the bottom left, at 270.
    for (int32_t j = 0; j < w; ++j) {
      for (int32_t i = 0; i < h; ++i) {
        // 90 turns counter-clockwise on screen, 270 clockwise.
        uint32_t expected = degrees == 90 ? *pic->Pixel32(w - 1 - j, i) : *pic->Pixel32(j, h - 1 - i);
        ASSERT_EQ(*r->Pixel32(i, j), expected) << degrees << " at " << i << "," << j;
      }
    }
  }
}

TEST(ExtendSprite, SmoothQuarterTurnMatchesTheExactTurnWithinRounding) {
  const int32_t w = 9, h = 6;
  // Wide steps make a wrong orientation stand out from rounding, and the largest values, 8 * 20 =
  // 160 and 5 * 30 = 150, still fit in a byte.
  auto pic = Gradient(w, h, 20, 30);
  Stage s;
  s.Show(pic.get());
  s.sprite->SetSmoothing(true);
  s.sprite->SetRotation(true, 90);
  EXPECT_EQ(s.sprite->Rotation(), 270);  // the smooth path turns the other way round by 360 - a
  CNxSurface* r = s.sprite->RotatedSurface();
  ASSERT_NE(r, nullptr);
  // The shears of a zero remainder angle add one column and one row.
  ASSERT_EQ(r->GetWidth(), h + 1);
  ASSERT_EQ(r->GetHeight(), w + 1);
  // The picture sits in the bottom-left of the result, as the rows are bottom-up.
  for (int32_t j = 0; j < w; ++j) {
    for (int32_t i = 0; i < h; ++i) {
      // The same mapping as for the exact 90 degree turn, although Rotation() now reports 270.
      uint32_t expected = *pic->Pixel32(w - 1 - j, i);
      // Row 0 is the added row, so the picture starts at row 1. The added column is the last one,
      // so i needs no shift.
      uint32_t got = *r->Pixel32(i, j + 1);
      // Channels are compared one at a time, alpha included, because a difference of whole pixel
      // values would mix them.
      for (int ch = 0; ch < 32; ch += 8) {
        // Each of the three shears may move a channel by a few levels; a wrong
        // orientation would differ by whole gradient steps (20 or 30).
        int diff = int((got >> ch) & 0xFF) - int((expected >> ch) & 0xFF);
        ASSERT_LE(std::abs(diff), 6) << i << "," << j << " channel " << ch;
      }
    }
  }
}

TEST(ExtendSprite, NearestRotationOf45DegreesFollowsTheFixedPointRule) {
  BottomUpImage in(4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) in.TopDown(x, y) = 0xFF000000u | uint32_t(y * 4 + x);
  // 724 is cos 45 times 1024, cut to a whole number; the shift by 10 in the sums below takes that
  // scale out again. The input pixels are numbered 0 to 15 with full alpha, so none of them equals
  // the 0 expected outside the picture.
  BottomUpImage out = RotateNearest(in, 45);
  // W = H = trunc(4 cos 45 + 4 sin 45) = 5; c = s = 724.
  ASSERT_EQ(out.width, 5);
  ASSERT_EQ(out.height, 5);
  // Centre (2, 2): x = (2048 + 724*2 - 724*2 - 724*2 + 724*2) >> 10 = 2, y likewise 2.
  EXPECT_EQ(out.TopDown(2, 2), in.TopDown(2, 2));
  // The corner (0, 0) falls outside and stays transparent black.
  EXPECT_EQ(out.TopDown(0, 0), 0u);
}

TEST(ExtendSprite, ThreeShearRotationHasTheSizeOfItsShears) {
  BottomUpImage in(100, 60, 0xFF336699);
  BottomUpImage out = RotateThreeShear(in, 30);
  // W1 = 100 + trunc(tan 15 * 60 + 0.5) = 116; H2 = trunc(60 cos 30 + 100 sin 30 + 0.5) + 1 = 103;
  // W3 = trunc(60 sin 30 + 100 cos 30) + 1 = 117.
  EXPECT_EQ(out.width, 117);
  EXPECT_EQ(out.height, 103);
  // The shears fill with white of zero alpha, while RotateNearest leaves 0 outside the picture, so
  // the two rotations need different expected corners.
  EXPECT_EQ(out.At(0, 0), 0x00FFFFFFu);  // corners are the transparent background
  EXPECT_EQ(out.At(116, 102), 0x00FFFFFFu);
  // (58, 51) is the centre of the 117 by 103 result, far enough from the sheared edges to keep the
  // exact colour.
  EXPECT_EQ(out.At(58, 51), 0xFF336699u);  // the middle is the picture itself
}

TEST(ExtendSprite, SkewOfAWholeOffsetMovesTheLineAndFillsTheBackground) {
  uint32_t in[3] = {0xFF102030, 0xFF405060, 0xFF708090};
  uint32_t out[6] = {};
  // An offset of 2.0 places in[0] at out[2], with background in the two entries before it.
  SkewLine(in, 3, 1, out, 6, 1, 2.0, 0x00FFFFFF);
  EXPECT_EQ(out[0], 0x00FFFFFFu);
  EXPECT_EQ(out[1], 0x00FFFFFFu);
  // u = 1: almost all of each pixel stays in place.
  for (int k = 0; k < 3; ++k) {
    for (int ch = 0; ch < 32; ch += 8) {
      int diff = int((out[2 + k] >> ch) & 0xFF) - int((in[k] >> ch) & 0xFF);
      EXPECT_LE(std::abs(diff), 2);
    }
  }
}

TEST(ExtendSprite, BlurIsIgnoredWhileScaled) {
  Stage s;
  s.sprite->SetBlur(0.5);
  EXPECT_EQ(s.sprite->BlurRadius(), 63);
  // EffectiveBlt reflects the settings at the time of the call. The blur stays set on the sprite,
  // yet scaling a single axis is enough to drop its flag from the next record.
  NxBlt plain = s.sprite->EffectiveBlt();
  EXPECT_TRUE(plain.flags & kNxBltBlur);
  EXPECT_EQ(plain.blurRadius, 63u);
  s.sprite->SetScale(0.5, 1.0);
  EXPECT_FALSE(s.sprite->EffectiveBlt().flags & kNxBltBlur);
}

TEST(ExtendSprite, OpacityAndBlendModeReachTheBlitRecord) {
  Stage s;
  s.sprite->SetOpacity(0.5);
  s.sprite->SetBlendMode(3);
  s.sprite->SetSmoothing(true);
  NxBlt b = s.sprite->EffectiveBlt();
  // The blend mode sits unshifted in the bits of the mask, so the other flags have to be masked
  // off before comparing. The opacity below comes from 0.5 * 255 = 127.5.
  EXPECT_EQ(b.flags & kNxBltBlendMask, 3u);
  EXPECT_TRUE(b.flags & kNxBltOpacity);
  EXPECT_TRUE(b.flags & kNxBltSmooth);
  EXPECT_EQ(b.opacity, 127u);  // truncated
}

TEST(ExtendSprite, WaveTableMirrorsTheQuarterSine) {
  // The table holds sines for 0 to 90 degrees scaled by 65536, so sin 30 = 0.5 is stored as 32768.
  EXPECT_EQ(QuarterSineTable()[30], 32768);
  EXPECT_EQ(QuarterSineTable()[90], 65536);
  EXPECT_EQ(QuarterSineTable()[0], 0);
  WaveTable w;
  w.SetAmplitude(17);
  EXPECT_EQ(w.At(90), 17);
  EXPECT_EQ(w.At(450), 17);
  EXPECT_EQ(w.At(270), -17);
  EXPECT_EQ(w.At(180), 0);
  // 32768 * 17 + 0x7FFF = 589823, one short of 9 * 65536, so the result is 8: an exact half, here
  // 8.5, goes down.
  EXPECT_EQ(w.At(30), (32768 * 17 + 0x7FFF) >> 16);
  EXPECT_EQ(w.At(150), w.At(30));
  // Angles past 360 wrap, as 450 does above, but a negative angle gives 0 and not the -17 of 270
  // degrees.
  EXPECT_EQ(w.At(-90), 0);
}

TEST(ExtendSprite, WaveWithSpeedZeroDrawsThePictureUnshifted) {
  auto pic = Gradient(20, 10);
  Stage s;
  s.Show(pic.get());
  s.sprite->SetPicturePosition(100, 100);
  // Phase 0 and step 0 leave each row at angle 0, so the amplitude of 10 has no effect.
  s.sprite->SetWave(0, 10, 0);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(s.At(100, 100 + y), *pic->Pixel32(0, y)) << y;
}

TEST(ExtendSprite, WaveShiftsEachRowByTheSineOfItsAngle) {
  auto pic = Gradient(20, 10);
  Stage s;
  s.Show(pic.get());
  s.sprite->SetPicturePosition(100, 100);
  s.sprite->SetWave(0, 10, 30);  // row r at angle 30 r: rows 0, 3, 6 at 0, 90, 180
  EXPECT_EQ(s.At(100, 100), *pic->Pixel32(0, 0));
  // Row 3 is at 90 degrees and moves right by the full amplitude, from 100 to 110. The white pixel
  // at 109 shows that the whole row moved and left nothing behind.
  EXPECT_EQ(s.At(110, 103), *pic->Pixel32(0, 3));
  EXPECT_EQ(s.At(109, 103), kWhite);
  EXPECT_EQ(s.At(100, 106), *pic->Pixel32(0, 6));
  EXPECT_EQ(s.At(90, 109), *pic->Pixel32(0, 9));  // 270: shifted left
}

TEST(ExtendSprite, OnFrameAdvancesTheWavePhase) {
  Stage s;
  s.sprite->SetWave(350, 5, 20);
  s.sprite->OnFrame();
  // The third SetWave value is added to the phase per frame, as it is per row: 350 + 20 = 370
  // wraps to 10.
  EXPECT_EQ(s.sprite->WavePhase(), 10);
}

TEST(ExtendSprite, MaskShowsThePictureOnlyWhereTheMaskIsBright) {
  auto pic = std::make_unique<CNxSurface>(32);
  ASSERT_TRUE(pic->Create(40, 10));
  pic->FillRect(nullptr, 0xFFFF0000);
  CNxSurface mask(8);
  ASSERT_TRUE(mask.Create(40, 10));
  // Exclusive right edges make the halves meet at column 20 without overlapping; the probes at x 5
  // and 30 fall into one half each.
  NxRect left{0, 0, 20, 10}, right{20, 0, 40, 10};
  mask.FillRect(&left, 255);
  mask.FillRect(&right, 0);
  Stage s;
  s.Show(pic.get());
  s.sprite->SetMask(&mask);
  EXPECT_EQ(s.At(5, 5), 0xFFFF0000u);
  EXPECT_EQ(s.At(30, 5), kWhite);
}

}  // namespace
}  // namespace tavok
