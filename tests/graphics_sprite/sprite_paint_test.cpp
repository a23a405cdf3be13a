// Painting the sprite tree into the window's strips: z order, clipping,
// brightness, the back buffer and the display modes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/nx/nx_surface.h"
#include "graphics/sprite/nx_extend_sprite.h"
#include "graphics/sprite/nx_screen.h"
#include "graphics/sprite/nx_surface_sprite.h"
#include "tests/graphics_sprite/fake_window.h"

namespace tavok {
namespace {

using testing::FakeWindow;

// A single colour lets one pixel read from the window tell which picture is on top there. The
// caller owns the surface; sprites get a bare pointer to it.
std::unique_ptr<CNxSurface> Solid(int32_t w, int32_t h, uint32_t colour) {
  auto s = std::make_unique<CNxSurface>(32);
  EXPECT_TRUE(s->Create(w, h));
  s->FillRect(nullptr, colour);
  return s;
}

// A screen attached to the fake window. Tests build sprites below the screen, call Present, and
// read the outcome from the window.
struct Scene {
  Scene() { EXPECT_TRUE(screen.Attach(&window)); }
  CNxSurfaceSprite* Picture(CNxSprite* parent, CNxSurface* s, int32_t x, int32_t y, int32_t z = 0) {
    auto* p = MakeSprite<CNxSurfaceSprite>(parent);
    p->SetSurface(s, nullptr);
    // The position is relative to the parent, so (20, 0) below a parent at (100, 100) lands at
    // (120, 100).
    p->SetPos(x, y);
    p->SetZ(z);
    return p;
  }
  void Present(bool force = false) {
    NxPaintContext ctx;
    // The back buffer's size is read anew for each call because SetTileSize and SetBandRows change
    // it. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(screen.Refresh(screen.BackBuffer()->GetWidth(), screen.BackBuffer()->GetHeight(), ctx, force), 1);
  }
  // Declared before the screen, so it is destroyed after the screen that is attached to it.
  FakeWindow window;
  CNxScreen screen;
};

TEST(SpritePaint, EmptyScreenShowsOpaqueWhite) {
  Scene s;
  s.Present();
  // The fake frame starts out as 0, so white here shows that the area was really painted and
  // presented.
  EXPECT_EQ(s.window.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(s.window.At(799, 599), 0xFFFFFFFFu);
  EXPECT_EQ(s.window.flushes, 1);
}

TEST(SpritePaint, EqualZDrawsInInsertionOrder) {
  Scene s;
  auto red = Solid(10, 10, 0xFFFF0000), blue = Solid(10, 10, 0xFF0000FF);
  s.Picture(&s.screen, red.get(), 0, 0, 3);
  s.Picture(&s.screen, blue.get(), 5, 0, 3);
  s.Present();
  // Red covers x 0 to 9 and blue 5 to 14, so x = 7 lies in the overlap and decides the order,
  // while 2 and 12 belong to one picture each.
  EXPECT_EQ(s.window.At(2, 2), 0xFFFF0000u);
  EXPECT_EQ(s.window.At(7, 2), 0xFF0000FFu);  // the later sibling is on top
  EXPECT_EQ(s.window.At(12, 2), 0xFF0000FFu);
}

TEST(SpritePaint, HigherZIsOnTopWhateverTheInsertionOrder) {
  Scene s;
  auto red = Solid(10, 10, 0xFFFF0000), blue = Solid(10, 10, 0xFF0000FF);
  s.Picture(&s.screen, red.get(), 0, 0, 9);
  s.Picture(&s.screen, blue.get(), 5, 0, 1);
  s.Present();
  EXPECT_EQ(s.window.At(7, 2), 0xFFFF0000u);
}

TEST(SpritePaint, ClipChildrenDecidesWhetherChildrenOutsideAreDrawn) {
  for (int clip : {1, 0}) {
    Scene s;
    auto grey = Solid(10, 10, 0xFF808080), green = Solid(10, 10, 0xFF00FF00);
    auto* parent = s.Picture(&s.screen, grey.get(), 100, 100);
    parent->SetClipChildren(clip);
    s.Picture(parent, green.get(), 20, 0);  // at (120, 100), outside the parent
    s.Picture(parent, green.get(), 5, 5);   // half inside
    s.Present();
    // The parent covers 100 to 109 on both axes. The first child lies wholly outside it; the
    // second covers 105 to 114, so (107, 107) is inside the parent and (112, 112) is beyond it.
    EXPECT_EQ(s.window.At(125, 105), clip ? 0xFFFFFFFFu : 0xFF00FF00u) << clip;
    EXPECT_EQ(s.window.At(107, 107), 0xFF00FF00u) << clip;
    EXPECT_EQ(s.window.At(112, 112), clip ? 0xFFFFFFFFu : 0xFF00FF00u) << clip;
  }
}

TEST(SpritePaint, HidingUncoversTheAreaOnTheNextPresent) {
  Scene s;
  auto red = Solid(10, 10, 0xFFFF0000);
  auto* p = s.Picture(&s.screen, red.get(), 40, 40);
  s.Present();
  ASSERT_EQ(s.window.At(45, 45), 0xFFFF0000u);
  p->Show(0);
  // Drops the strips of the first present, so that the check below sees only those caused by
  // hiding. The old area ends at row 50, and 56 is where a tile row of 8 starting at 48 ends.
  s.window.strips.clear();
  s.Present();
  EXPECT_EQ(s.window.At(45, 45), 0xFFFFFFFFu);
  ASSERT_FALSE(s.window.strips.empty());
  // Only the tiles around the old area were redrawn.
  for (const NxRect& r : s.window.strips) EXPECT_TRUE(r.top >= 40 && r.bottom <= 56) << r.top;
}

TEST(SpritePaint, NothingChangedPresentsNothing) {
  Scene s;
  s.Present();
  s.window.strips.clear();
  // Present still expects 1 from Refresh, so having nothing to paint counts as success.
  s.Present();
  EXPECT_TRUE(s.window.strips.empty());
  s.Present(true);  // a forced repaint draws everything again
  EXPECT_FALSE(s.window.strips.empty());
}

TEST(SpritePaint, BrightnessDarkensAndLightensTheWholePicture) {
  struct Case { int32_t brightness; uint32_t expected; };
  // 255 leaves the colours as they are, 0 gives black and 511 gives white; alpha stays full in all
  // three cases.
  for (Case c : {Case{255, 0xFF808080u}, Case{0, 0xFF000000u}, Case{511, 0xFFFFFFFFu}}) {
    Scene s;
    auto grey = Solid(800, 600, 0xFF808080);
    s.Picture(&s.screen, grey.get(), 0, 0);
    s.screen.SetBrightness(c.brightness);
    s.Present();
    EXPECT_EQ(s.window.At(400, 300), c.expected) << c.brightness;
  }
}

TEST(SpritePaint, HiddenScreenFillsWithTheDarkColour) {
  Scene s;
  // A hidden screen is filled with opaque black, not with the white that a visible screen without
  // sprites shows.
  s.screen.Show(0);
  s.Present();
  EXPECT_EQ(s.window.At(10, 10), 0xFF000000u);
}

TEST(SpritePaint, BackBufferFollowsTheTileSize) {
  Scene s;
  // A band of whole tile rows, the screen's 600 rows, as wide as whole tiles allow.
  EXPECT_EQ(s.screen.BackBuffer()->GetWidth(), 800);
  EXPECT_EQ(s.screen.BackBuffer()->GetHeight(), 600);
  // The width 48 rises to 64, and 800 / 64 leaves 12 whole tiles, or 768 pixels. The height stays
  // 600, which is 75 rows of 8.
  s.screen.SetTileSize(48, 8);
  EXPECT_EQ(s.screen.TileWidth(), 64);
  EXPECT_EQ(s.screen.BackBuffer()->GetWidth(), 768);
  EXPECT_EQ(s.screen.BackBuffer()->GetHeight(), 600);
  // The height 48 rises to 64 as well, and 600 / 64 leaves 9 whole tile rows, or 576 pixels.
  s.screen.SetTileSize(20, 48);
  EXPECT_EQ(s.screen.TileWidth(), 32);
  EXPECT_EQ(s.screen.TileHeight(), 64);
  EXPECT_EQ(s.screen.BackBuffer()->GetHeight(), 576);
  // 100 rows hold one whole tile row of 64.
  s.screen.SetBandRows(100);
  EXPECT_EQ(s.screen.BackBuffer()->GetHeight(), 64);  // never below one tile row
  s.screen.SetBandRows(200);
  s.screen.SetTileSize(20, 1);
  EXPECT_EQ(s.screen.TileHeight(), 1);
  // Strips never exceed the back buffer, and the picture is still whole.
  auto red = Solid(800, 600, 0xFFFF0000);
  s.Picture(&s.screen, red.get(), 0, 0);
  s.Present();
  ASSERT_FALSE(s.window.strips.empty());
  for (const NxRect& r : s.window.strips) EXPECT_LE(r.Height(), s.screen.BackBuffer()->GetHeight());
  EXPECT_EQ(s.window.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(s.window.At(799, 599), 0xFFFF0000u);
}

TEST(SpritePaint, WithoutTrackingEveryChangeRedrawsTheWholeScreenInBands) {
  Scene s;
  s.screen.SetTracking(false);
  // Bands of 200 rows divide the 600 rows into three strips.
  s.screen.SetBandRows(200);
  // Uses up the initial full repaint, so the strips recorded later come only from adding the small
  // picture. Its 4 by 4 pixels still cause the whole screen to be redrawn.
  s.Present();
  s.window.strips.clear();
  auto red = Solid(4, 4, 0xFFFF0000);
  s.Picture(&s.screen, red.get(), 0, 0);
  s.Present();
  // The top band first, then the rest from the bottom up (ascending addresses
  // of bottom-up surfaces); together they cover the screen once.
  const std::vector<NxRect> expected{{0, 0, 800, 200}, {0, 400, 800, 600}, {0, 200, 800, 400}};
  EXPECT_EQ(s.window.strips, expected);
  EXPECT_EQ(s.window.At(3, 3), 0xFFFF0000u);
}

// A masked picture renews its masked copy once per repaint, in the band of
// its top row: every band of the frame, the lower ones painted before the
// middle, shows the picture of this frame, not of the last one.
TEST(SpritePaint, MaskedPictureChangedBetweenFramesShowsInEveryBand) {
  Scene s;
  s.screen.SetTracking(false);
  s.screen.SetBandRows(200);
  auto picture = Solid(800, 600, 0xFFFF0000);
  CNxSurface mask(8);
  ASSERT_TRUE(mask.Create(800, 600));
  mask.FillRect(nullptr, 255);
  auto* layer = MakeSprite<CNxExtendSprite>(&s.screen);
  const NxRect whole{0, 0, 800, 600};
  layer->SetSurface(picture.get(), &whole);
  layer->SetMask(&mask);
  s.Present();
  // Row 599 lies in the bottom band, which is painted second, after the top band has renewed the
  // masked copy.
  EXPECT_EQ(s.window.At(400, 599), 0xFFFF0000u);
  // The new colour goes straight into the surface and not through the sprite, so
  // InvalidateContents has to report the change.
  picture->FillRect(nullptr, 0xFF0000FF);
  layer->InvalidateContents();
  s.Present();
  // The first and last row of each of the three bands, so a band still showing the old red fails.
  for (int y : {0, 199, 200, 399, 400, 599}) EXPECT_EQ(s.window.At(400, y), 0xFF0000FFu) << y;
}

TEST(SpritePaint, RenderOfTheTreeEqualsThePresentedFrame) {
  Scene s;
  auto red = Solid(30, 20, 0xFFFF0000), half = Solid(50, 50, 0x800000FF);
  s.Picture(&s.screen, red.get(), 13, 27);
  auto* p = s.Picture(&s.screen, half.get(), 20, 30);
  NxBlt blend;
  // The picture has alpha 0x80, and this flag makes the blit take it into account.
  blend.flags = kNxBltSrcAlpha;
  p->SetBlt(&blend);
  s.Present();
  CNxSurface out(32);
  ASSERT_TRUE(out.Create(800, 600));
  // Draws the tree in one go into a separate surface, whereas the window received it as strips
  // from the back buffer; both ways must give the same pixels.
  s.screen.Render(&out, s.screen.Rect());
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 3) ASSERT_EQ(*out.Pixel32(x, y), s.window.At(x, y)) << x << "," << y;
  // (25, 35) lies where both pictures overlap, so the colour there depends on the blend.
  EXPECT_NE(s.window.At(25, 35), 0xFFFF0000u);  // blended, not a copy
}

TEST(ScreenModes, FullScreenLosingActivationFallsBackToWindowed) {
  Scene s;
  // Sets the windowed mode first, so there is one to fall back to when the application loses
  // activation. Gaining activation changes nothing.
  ASSERT_EQ(s.screen.SetDisplayMode(800, 600, false), 1);
  ASSERT_EQ(s.screen.SetDisplayMode(800, 600, true), 1);
  EXPECT_TRUE(s.window.fullScreen);
  EXPECT_TRUE(s.screen.FullScreenActive());
  s.screen.OnActivateApp(true);
  EXPECT_TRUE(s.screen.FullScreenActive());
  s.screen.OnActivateApp(false);
  EXPECT_FALSE(s.screen.FullScreenActive());
  EXPECT_FALSE(s.window.fullScreen);
  EXPECT_TRUE(s.screen.ModeSet());
}

TEST(ScreenModes, RefusedFullScreenKeepsTheWindow) {
  Scene s;
  s.window.allowFullScreen = false;
  ASSERT_EQ(s.screen.SetDisplayMode(800, 600, false), 1);
  // A refusal returns 0 and leaves the earlier windowed mode in force, so ModeSet stays true.
  EXPECT_EQ(s.screen.SetDisplayMode(800, 600, true), 0);
  EXPECT_FALSE(s.window.fullScreen);
  EXPECT_TRUE(s.screen.ModeSet());
}

TEST(ScreenModes, HiddenMenuBarReturnsAtTheTopRowAndLeavesAgain) {
  Scene s;
  s.screen.SetHideMenu(true);
  ASSERT_EQ(s.screen.SetDisplayMode(800, 600, true), 1);
  EXPECT_FALSE(s.window.menuShown);
  // Row 5 is close to the top but not enough; the menu bar comes back only when the pointer
  // reaches row 0.
  s.screen.OnPointerMove(300, 5);
  EXPECT_FALSE(s.window.menuShown);
  s.screen.OnPointerMove(300, 0);
  EXPECT_TRUE(s.window.menuShown);
  // While the pointer is over the menu bar the bar stays. It is hidden again once the pointer is
  // off it and has moved down from the top row.
  s.window.pointerOverMenu = true;
  s.screen.OnPointerMove(300, 0);
  EXPECT_TRUE(s.window.menuShown);
  s.window.pointerOverMenu = false;
  s.screen.OnPointerMove(300, 40);
  EXPECT_FALSE(s.window.menuShown);
  s.screen.SetDisplayMode(800, 600, false);
  EXPECT_TRUE(s.window.menuShown);  // leaving full screen brings the menu bar back
}

}  // namespace
}  // namespace tavok
