// The shadowed-text drawers and gaiji cells on real surfaces.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "graphics/nx/nx_surface.h"
#include "text/nx_font.h"
#include "text/text_drawers.h"
#include "text/text_outline.h"
#include "text/text_raster.h"

namespace tavok {
namespace {

const char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"
const char kBlock[] = "\x81\xA1";                                           // ■
// The raster (masks and scratch) these draw with, as a text state owns one.
TextRaster& Raster() {
  // Built on first use and shared by all tests here; the renderer of each fixture is made over
  // this same raster.
  static TextRaster raster;
  return raster;
}

// Differs from both 0 and the 0x00FF0000 that clearing a text rectangle leaves, so an untouched
// pixel can be told from a cleared one.
constexpr uint32_t kMarker = 0x12345678;

// Each test gets a transparent 200 x 100 surface. Draw() puts its text at (50, 40), far enough
// from the edges that outlines and shadows are not cut off.
class TextDrawers : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer_ = MakeSurfaceTextRenderer(Raster());
    surface = std::make_unique<CNxSurface>(32);
    surface->SetTextRenderer(renderer_.get());
    ASSERT_EQ(surface->Create(200, 100), 1);
    surface->FillRect(nullptr, 0);
  }
  uint32_t At(int x, int y) const { return *surface->Pixel32(x, y); }
  // Declared before the surface, which holds a plain pointer to it: members are destroyed in
  // reverse order, so the surface goes first.
  std::unique_ptr<INxTextRenderer> renderer_;
  // First and last rows (top to bottom) holding a pixel with nonzero alpha.
  std::pair<int, int> InkedRows() const {
    // Both stay -1 when nothing is inked. The break leaves only the current row, so the last inked
    // row keeps moving down.
    int first = -1, last = -1;
    for (int y = 0; y < surface->GetHeight(); ++y)
      for (int x = 0; x < surface->GetWidth(); ++x)
        if (At(x, y) >> 24) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return {first, last};
  }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out;
    for (int y = 0; y < surface->GetHeight(); ++y)
      for (int x = 0; x < surface->GetWidth(); ++x) out.push_back(At(x, y));
    return out;
  }
  // A full-width character here has the cell 50..74 by 40..64, right and bottom exclusive; the
  // expected rectangles build on that.
  NxRect Draw(TextDrawer kind, ColourPair c, int dropShadow, NxRect* dirty = nullptr, const char* text = kBlock) {
    return DrawShadowedText(Raster(), *surface, kind, kGothic, c, 50, 40, 24, text, dropShadow, dirty);
  }

  std::unique_ptr<CNxSurface> surface;
};

TEST_F(TextDrawers, OutlineAddsARowAboveAndBelowDropShadowOnlyBelow) {
  Draw(TextDrawer::kMessage, {0xFFFFFFFF, 0x00000000}, 0);  // a shadow of alpha 0 draws nothing
  const auto plain = InkedRows();
  ASSERT_GE(plain.first, 40);
  surface->FillRect(nullptr, 0);
  Draw(TextDrawer::kMessage, {0xFFFFFFFF, 0xFF000000}, 0);
  // Compared with the bare glyph's rows, not with fixed numbers, so the test does not depend on
  // where the font places the block in its cell.
  EXPECT_EQ(InkedRows(), std::make_pair(plain.first - 1, plain.second + 1));
  surface->FillRect(nullptr, 0);
  Draw(TextDrawer::kMessage, {0xFFFFFFFF, 0xFF000000}, 1);
  EXPECT_EQ(InkedRows(), std::make_pair(plain.first, plain.second + 1));
}

// The outline widens the cell's rows 40..64 to 39..65, the drop shadow only to 40..65; the columns
// stay 50..74 in both cases.
TEST_F(TextDrawers, MeasuredRectangleIsClearedAndTrackedExactly) {
  struct Case {
    int dropShadow;
    NxRect rect;
  } cases[] = {{0, {50, 39, 74, 65}}, {1, {50, 40, 74, 65}}};
  for (const Case& c : cases) {
    surface->FillRect(nullptr, kMarker);
    NxRect dirty = kEmptyTextRect;
    // Text and shadow both have alpha 0, so the only change left to see is the clearing of the
    // rectangle to 0x00FF0000.
    NxRect r = Draw(TextDrawer::kMessage, {0x00FFFFFF, 0x00000000}, c.dropShadow, &dirty);
    EXPECT_EQ(r, c.rect);
    EXPECT_EQ(dirty, c.rect);  // the first draw after a clear takes the rectangle whole
    EXPECT_EQ(At(c.rect.left, c.rect.top), 0x00FF0000u);
    EXPECT_EQ(At(c.rect.right - 1, c.rect.bottom - 1), 0x00FF0000u);
    // One pixel above, below and to the right still holds the marker: bottom and right are
    // exclusive.
    EXPECT_EQ(At(c.rect.left, c.rect.top - 1), kMarker);
    EXPECT_EQ(At(c.rect.left, c.rect.bottom), kMarker);
    EXPECT_EQ(At(c.rect.right, c.rect.top), kMarker);
    // A second draw further right grows the union.
    DrawShadowedText(Raster(), *surface, TextDrawer::kMessage, kGothic, {}, 80, 40, 24, "A", c.dropShadow, &dirty);
    // The half-width "A" is 12 pixels wide, so the right edge moves to 80 + 12 = 92, while the
    // left edge stays at the first draw's 50.
    EXPECT_EQ(dirty, (NxRect{50, c.rect.top, 92, 65}));
    ClearTextRect(*surface, dirty);
    EXPECT_EQ(dirty, kEmptyTextRect);
    EXPECT_EQ(At(60, 50), 0u);
  }
}

// The message drawer clears its rectangle before each drawing, so the steps of a fade replace each
// other. Without that, the half-covered edge pixels would add up over the three passes and end
// heavier than one opaque drawing.
TEST_F(TextDrawers, RedrawingAtHigherAlphaGivesTheLastDrawing) {
  for (uint32_t alpha : {64u, 128u, 255u})
    Draw(TextDrawer::kMessage, {alpha << 24 | 0xFFFFFF, alpha << 24 | 0x202020}, 0, nullptr, "\x8A\xBF");
  std::vector<uint32_t> faded = Pixels();
  surface->FillRect(nullptr, 0);
  Draw(TextDrawer::kMessage, {0xFFFFFFFF, 0xFF202020}, 0, nullptr, "\x8A\xBF");
  EXPECT_EQ(faded, Pixels());
}

TEST_F(TextDrawers, MessageDropShadowIsHeavierThanPageDropShadow) {
  // Text of alpha 0 leaves the shadow as the only ink, and the sum of the alpha bytes measures how
  // heavy it is.
  auto shadowInk = [&](TextDrawer kind) {
    surface->FillRect(nullptr, 0);
    Draw(kind, {0x00FFFFFF, 0xFF000000}, 1, nullptr, "\x8A\xBF");  // shadow only
    long sum = 0;
    for (uint32_t p : Pixels()) sum += p >> 24;
    return sum;
  };
  // The message shadow has to exceed the page shadow by more than a quarter, not merely differ
  // from it.
  EXPECT_GT(shadowInk(TextDrawer::kMessage), shadowInk(TextDrawer::kPage) * 5 / 4);
}

TEST_F(TextDrawers, LayerTextNeitherClearsNorTracks) {
  surface->FillRect(nullptr, kMarker);
  NxRect dirty = kEmptyTextRect;
  // With an outline the message drawer would clear from row 39 on, which is why (50, 39) is the
  // pixel checked below.
  NxRect r = Draw(TextDrawer::kLayer, {0xFFFFFFFF, 0xFF000000}, 0, &dirty);
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(dirty, kEmptyTextRect);
  EXPECT_EQ(At(50, 39), kMarker);  // corner of the cell outside the glyph: untouched
}

TEST_F(TextDrawers, GaijiCellIsAFullWidthSpace) {
  surface->FillRect(nullptr, kMarker);
  NxRect dirty = kEmptyTextRect;
  NxRect cell = DrawGaijiCell(Raster(), *surface, kGothic, 10, 20, 24, nullptr, &dirty);
  // The cell is exactly 24 x 24 from (10, 20); unlike text, a gaiji gets no extra rows for an
  // outline.
  EXPECT_EQ(cell, (NxRect{10, 20, 34, 44}));
  EXPECT_EQ(dirty, cell);
  EXPECT_EQ(At(10, 20), 0x00FF0000u);  // a missing picture leaves the cell transparent
  EXPECT_EQ(At(33, 43), 0x00FF0000u);
  EXPECT_EQ(At(34, 43), kMarker);

  CNxSurface picture(32);
  ASSERT_EQ(picture.Create(12, 12), 1);
  picture.FillRect(nullptr, 0xFF00FF00);
  NxRect left{0, 0, 6, 12};
  picture.FillRect(&left, 0xFFFF0000);
  DrawGaijiCell(Raster(), *surface, kGothic, 10, 20, 24, &picture, &dirty);
  EXPECT_EQ(At(10, 20), 0xFFFF0000u);  // scaled twice: the red half covers 12 pixels
  EXPECT_EQ(At(21, 43), 0xFFFF0000u);
  // Columns 21 and 22 are pure red and pure green: the scaling repeats pixels and does not blend
  // across the seam.
  EXPECT_EQ(At(22, 20), 0xFF00FF00u);
  EXPECT_EQ(At(33, 43), 0xFF00FF00u);
}

// The same character is drawn twice: by DrawText, and by a blit of its mask set back into the full
// box. Both use one blt and one position, so any difference comes from the cropping.
TEST_F(TextDrawers, CroppedCoverageDrawsLikeTheWholeBox) {
  // Half-transparent background, so that a blend of coverage 0 would show.
  surface->FillRect(nullptr, 0x80406080);
  CNxFont font;
  SetupDrawerFont(font, 24, kGothic);
  surface->SetFont(&font);
  surface->SetTextSmoothing(true);
  NxBlt blt;
  blt.flags = 0x8E0;
  blt.colour = 0xC0FFFFFF;
  surface->DrawText(30, 20, "\x82\xA0", &blt);
  // The font is a local and the surface outlives it, so it is detached before the test returns.
  surface->SetFont(nullptr);

  const CoverageMask& m = Raster().Coverage(font, true, "\x82\xA0");
  CNxSurface box(8), expected(32);
  ASSERT_EQ(box.Create(m.boxWidth, m.boxHeight), 1);
  ASSERT_EQ(expected.Create(200, 100), 1);
  box.FillRect(nullptr, 0);
  // The mask holds only the cropped part, with rows m.width bytes apart; m.x and m.y are where
  // that part sits in the box.
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) *box.Pixel8(m.x + x, m.y + y) = m.pixels[size_t(y) * m.width + x];
  expected.FillRect(nullptr, 0x80406080);
  NxRect dest{30, 20, 30 + m.boxWidth, 20 + m.boxHeight}, src = box.GetRect();
  ASSERT_EQ(expected.Blt(&dest, &box, &src, &blt), 1);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(At(x, y), *expected.Pixel32(x, y)) << x << "," << y;
}

// The outline's one-sweep drawing against its definition, four coverage
// blits: over transparent pixels of any colour, over pixels of the outline
// colour, and over rows where another colour reaches in (those rows take the
// passes in turn), in an opaque and a translucent colour.
TEST_F(TextDrawers, OutlineSweepDrawsLikeFourBlits) {
  CNxFont font;
  SetupDrawerFont(font, 24, kGothic);
  font.logFont.lfWeight = 1000;
  font.dirty = 1;
  const CoverageMask& m = Raster().Coverage(font, true, "\x8A\xBF");  // 漢
  // The blits below need the mask's own surface, so the test stops here if there is none.
  ASSERT_GE(m.width, 2);
  ASSERT_TRUE(m.surface);
  enum Background { kTransparent, kOutlineColour, kForeignRows };
  // A fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (uint32_t colour : {0xFF000000u, 0x80204060u})
    for (Background bg : {kTransparent, kOutlineColour, kForeignRows}) {
      SCOPED_TRACE(testing::Message() << "colour " << std::hex << colour << std::dec << " background " << bg);
      for (int y = 0; y < 100; ++y) {
        // Bands of three rows in every nine: rows 0 to 2, 9 to 11, 18 to 20 and so on.
        const bool foreignRow = bg == kForeignRows && (y / 3) % 3 == 0;
        for (int x = 0; x < 200; ++x) {
          const uint32_t alpha = rng() % 3 == 0 ? 0 : rng() & 0xFF;
          uint32_t rgb = colour & 0x00FFFFFFu;
          // A transparent pixel gets a random colour, since its colour must not influence the
          // result; one with alpha keeps the outline colour.
          if (bg == kTransparent || alpha == 0) rgb = rng() & 0x00FFFFFFu;
          if (foreignRow && x % 7 == 0) rgb = 0x00FFFFFFu;
          *surface->Pixel32(x, y) = (bg == kTransparent ? 0 : alpha << 24) | rgb;
        }
      }
      // The background is copied before either drawing, so that both start from identical pixels.
      CNxSurface expected(32);
      ASSERT_EQ(expected.Create(200, 100), 1);
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) *expected.Pixel32(x, y) = At(x, y);
      NxBlt blt;
      blt.flags = 0x8E0;
      blt.colour = colour;
      for (const auto& o : kOutlineOffsets) {
        // The source is the cropped mask, so its offset in the box is added to the position (60,
        // 30) as well as the outline's offset.
        NxRect dest{60 + m.x + o[0], 30 + m.y + o[1], 60 + m.x + o[0] + m.width, 30 + m.y + o[1] + m.height};
        NxRect src{0, 0, m.width, m.height};
        ASSERT_EQ(expected.Blt(&dest, m.surface.get(), &src, &blt), 1);
      }
      // False would mean that the sweep declined and drew nothing; at this distance from the edges
      // it has to accept.
      ASSERT_TRUE(DrawOutlineSweep(*surface, m, 60, 30, colour));
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(At(x, y), *expected.Pixel32(x, y)) << x << "," << y;
    }
}

// The sweep declines what it does not cover, leaving the surface alone: an
// outline cut by the clip, a surface with an origin, an 8-bit surface.
TEST_F(TextDrawers, OutlineSweepLeavesEdgeCasesToTheBlits) {
  CNxFont font;
  SetupDrawerFont(font, 24, kGothic);
  const CoverageMask& m = Raster().Coverage(font, true, "\x8A\xBF");
  const std::vector<uint32_t> before = Pixels();
  // At x = -m.x the mask itself starts in column 0, and the outline one pixel to its left falls in
  // column -1.
  EXPECT_FALSE(DrawOutlineSweep(*surface, m, -m.x, 30, 0xFF000000u)) << "one column outside the surface";
  NxRect clip{0, 0, 100, 100};
  surface->SetClipRect(&clip);
  // The mask ends exactly at the clip's right edge, so only the outline crosses it. The surface
  // goes on to 200, which leaves the clip as the sole reason to decline.
  EXPECT_FALSE(DrawOutlineSweep(*surface, m, 100 - m.x - m.width, 30, 0xFF000000u)) << "one column outside the clip";
  surface->SetClipRect(nullptr);
  surface->SetOrigin(1, 0);
  EXPECT_FALSE(DrawOutlineSweep(*surface, m, 60, 30, 0xFF000000u)) << "an origin";
  surface->SetOrigin(0, 0);
  // True means that the request is dealt with, even though no pixel changes.
  EXPECT_TRUE(DrawOutlineSweep(*surface, m, 60, 30, 0x00000000u)) << "alpha 0 draws nothing";
  // Covers all the calls above at once: neither a declined sweep nor one of alpha 0 may leave a
  // partial drawing.
  EXPECT_EQ(Pixels(), before);
  CNxSurface grey(8);
  ASSERT_EQ(grey.Create(200, 100), 1);
  EXPECT_FALSE(DrawOutlineSweep(grey, m, 60, 30, 0xFF000000u));
}

}  // namespace
}  // namespace tavok
