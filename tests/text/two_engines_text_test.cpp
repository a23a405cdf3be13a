// Two engines in one process: each measures and draws text with its own
// renderer and caches, whatever the other engine does or however long it lives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "text/nx_font.h"
#include "text/text_drawers.h"
#include "text/text_surfaces.h"

namespace tavok {
namespace {

const char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"
const char kMincho[] = "\x82\x6C\x82\x72 \x96\xBE\x92\xA9";                  // "ＭＳ 明朝"
const char kText[] = "\x8A\xBF\x8E\x9A";                                      // 漢字

std::unique_ptr<EngineContext> StartEngine(const char* face) {
  auto ctx = std::make_unique<EngineContext>();
  if (SetupDisplayOn(*ctx, nullptr) != 1) return nullptr;
  InstallTextDrawing(*ctx);
  std::memcpy(ctx->text.textFace.data(), face, std::strlen(face) + 1);
  return ctx;
}

uint64_t Rendered(EngineContext& ctx) { return ctx.text.raster.Fonts().GetGlyphCacheStats().renderedHere; }

std::vector<uint32_t> Pixels(const CNxSurface& s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s.GetHeight(); ++y)
    for (int x = 0; x < s.GetWidth(); ++x) out.push_back(*s.Pixel32(x, y));
  return out;
}

// Text drawn through a surface (CNxSurface::DrawText) goes to the renderer of
// the engine that owns the surface, and only to it.
TEST(TwoEngines, SurfacesDrawWithTheirOwnEnginesRenderer) {
  auto a = StartEngine(kGothic), b = StartEngine(kGothic);
  ASSERT_TRUE(a && b);
  CNxLayerSprite* surfaceA = a->display.messageSurface;
  CNxLayerSprite* surfaceB = b->display.messageSurface;
  ASSERT_TRUE(surfaceA && surfaceB);
  EXPECT_EQ(surfaceA->GetTextRenderer(), a->text.surfaceText.get());
  EXPECT_EQ(surfaceB->GetTextRenderer(), b->text.surfaceText.get());
  EXPECT_EQ(a->display.pageSurface->GetTextRenderer(), a->text.surfaceText.get());

  CNxFont font;
  SetupDrawerFont(font, 24, kGothic);
  NxBlt blt;
  blt.flags = 0x8E0;
  blt.colour = 0xFFFFFFFF;
  auto draw = [&](CNxSurface& s) {
    s.SetFont(&font);
    s.SetTextSmoothing(true);
    EXPECT_EQ(s.DrawText(10, 10, kText, &blt), 1);
    s.SetFont(nullptr);
  };

  // B was wired last: A's surface must still use A's caches.
  draw(*surfaceA);
  EXPECT_GT(Rendered(*a), 0u);
  EXPECT_EQ(Rendered(*b), 0u);
  NxRect extent{};
  surfaceB->SetFont(&font);
  surfaceB->SetTextSmoothing(true);
  EXPECT_EQ(surfaceB->GetTextExtent(kText, extent), 1);
  surfaceB->SetFont(nullptr);
  const TextBox direct = GetTextExtent(b->text.raster, font, true, kText);
  EXPECT_EQ(extent, (NxRect{direct.left, direct.top, direct.right, direct.bottom}));
  EXPECT_GT(extent.right - extent.left, 24);
  EXPECT_GT(Rendered(*b), 0u);

  // With A gone, B draws on (nothing of B points at A), the same pixels A drew.
  const std::vector<uint32_t> drawnByA = Pixels(*surfaceA);
  a.reset();
  draw(*surfaceB);
  EXPECT_EQ(Pixels(*surfaceB), drawnByA);

  // A surface nobody gave a renderer draws and measures nothing.
  CNxSurface loose(32);
  ASSERT_EQ(loose.Create(40, 40), 1);
  loose.SetFont(&font);
  EXPECT_EQ(loose.DrawText(0, 0, kText, &blt), 0);
  EXPECT_EQ(loose.GetTextExtent(kText, extent), 0);
}

// Layer text of two engines with different faces: each draws its own face with
// its own glyphs, interleaved, and matches a lone engine drawing that face.
TEST(TwoEngines, LayerTextUsesEachEnginesFaceAndCaches) {
  auto gothic = StartEngine(kGothic), mincho = StartEngine(kMincho);
  ASSERT_TRUE(gothic && mincho);
  auto drawLayer = [](EngineContext& ctx) {
    LayerSlot& slot = ctx.display.layers[4];
    slot.surface = std::make_unique<CNxSurface>(32);
    slot.surface->Create(80, 40);
    slot.surface->FillRect(nullptr, 0xFF000000);
    EXPECT_EQ(ctx.services.text.drawLayerText(ctx, 4, 0xFFFFFFFF, 0xFF000000, 4, 4, 24, kText), 1);
    return Pixels(*slot.surface);
  };
  const std::vector<uint32_t> g1 = drawLayer(*gothic);
  const uint64_t gothicGlyphs = Rendered(*gothic);
  EXPECT_GT(gothicGlyphs, 0u);
  EXPECT_EQ(Rendered(*mincho), 0u);
  const std::vector<uint32_t> m1 = drawLayer(*mincho);
  EXPECT_GT(Rendered(*mincho), 0u);
  EXPECT_EQ(Rendered(*gothic), gothicGlyphs);  // the other engine rendered nothing here
  EXPECT_NE(g1, m1);
  EXPECT_EQ(drawLayer(*gothic), g1);  // its caches were not disturbed by the other face

  auto lone = StartEngine(kMincho);
  ASSERT_TRUE(lone);
  EXPECT_EQ(drawLayer(*lone), m1);
}

}  // namespace
}  // namespace tavok
