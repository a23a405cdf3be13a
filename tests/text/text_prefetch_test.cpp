// Rendering a message's glyphs ahead: the drawers then render none while
// drawing, and draw the same pixels as without it. Starts the glyph workers:
// labelled `threaded` for the TSan job.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/nx/nx_surface.h"
#include "platform/font/font_rasteriser.h"
#include "text/message_engine.h"
#include "text/text_drawers.h"
#include "text/text_raster.h"
#include "text/text_surfaces.h"

namespace tavok {
namespace {

// The raster (masks and scratch) these draw with, as a text state owns one.
TextRaster& Raster() {
  static TextRaster raster;
  return raster;
}


const char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"
// Kanji, kana and ASCII, one repeated.
const char kLine[] = "\x8A\xBF\x8E\x9A\x82\xA0\x82\xA2\x83\x41\x81\x42" "Ab?\x8A\xBF";  // 漢字あいア。Ab?漢

uint64_t Rendered(TextRaster& raster = Raster()) {
  const font::GlyphCacheStats s = raster.Fonts().GetGlyphCacheStats();
  return s.renderedHere + s.renderedByWorkers;
}

// Each character of kLine drawn in a row, as the typewriter draws them.
std::vector<uint32_t> Type(TextDrawer kind, int dropShadow) {
  CNxSurface surface(32);
  EXPECT_EQ(surface.Create(400, 60), 1);
  surface.FillRect(nullptr, 0);
  NxRect dirty = kEmptyTextRect;
  const std::string line = kLine;
  int x = 10;
  for (size_t i = 0; i < line.size();) {
    const size_t n = static_cast<unsigned char>(line[i]) >= 0x80 ? 2 : 1;
    DrawShadowedText(Raster(), surface, kind, kGothic, {0xFFFFFFFF, 0xFF000000}, x, 20, 24, line.substr(i, n), dropShadow,
                     &dirty);
    x += n == 2 ? 24 : 12;
    i += n;
  }
  std::vector<uint32_t> pixels;
  for (int y = 0; y < surface.GetHeight(); ++y)
    for (int px = 0; px < surface.GetWidth(); ++px) pixels.push_back(*surface.Pixel32(px, y));
  return pixels;
}

TEST(TextPrefetch, PrefetchedTextDrawsTheSameWithoutRenderingAGlyph) {
  struct Case {
    TextDrawer kind;
    int dropShadow;
  } cases[] = {
      {TextDrawer::kMessage, 0},  // outline and text at one weight
      {TextDrawer::kMessage, 1},  // heavy drop shadow: two weights
      {TextDrawer::kPage, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " drop shadow " << c.dropShadow);
    ClearTextCaches(Raster());
    const std::vector<uint32_t> cold = Type(c.kind, c.dropShadow);
    ClearTextCaches(Raster());
    PrefetchDrawerText(Raster(), c.kind, kGothic, 24, kLine, c.dropShadow);
    const uint64_t before = Rendered();
    EXPECT_EQ(Type(c.kind, c.dropShadow), cold);
    EXPECT_EQ(Rendered(), before);
  }
}

// The engine's message window renders a message's glyphs when it starts, at
// the weights of the drop shadow in force, so typing it renders none. It
// renders them with its own fonts: the raster of another text state renders
// nothing meanwhile.
TEST(TextPrefetch, TheEngineRendersAMessageAheadWhenItStarts) {
  auto ctx = std::make_unique<EngineContext>();
  ASSERT_EQ(SetupDisplayOn(*ctx, nullptr), 1);
  InstallTextDrawing(*ctx);
  InstallMessageWindow(*ctx);
  ctx->modes.engineState = kModeGame;
  ctx->script.config.charsPerLine = 40;
  ctx->script.config.maxLines = 4;
  ctx->systemData.textSpeed = 0;
  ctx->systemData.dropShadow = 1;
  ctx->text.window.fontSize = ctx->text.window.baseFontSize = 24;
  TextRaster& engineRaster = ctx->text.raster;
  const uint64_t elsewhere = Rendered(Raster());
  EXPECT_EQ(Rendered(engineRaster), 0u);
  StartMessage(*ctx, std::string(kLine) + "\\w10<" "\x82\xA4,\x82\xA6>", 1, 1);  // ruby え over う
  // Ten distinct characters (with う) and the ruby, each at the main and the
  // heavy shadow weight; the wait is not text.
  EXPECT_EQ(Rendered(engineRaster), 10u * 2 + 1 * 2);
  for (int frame = 0; frame < 5; ++frame) UpdateMessageText(*ctx);
  EXPECT_FALSE(ctx->display.messageDirty.IsEmpty());
  EXPECT_EQ(Rendered(engineRaster), 10u * 2 + 1 * 2);
  EXPECT_EQ(Rendered(Raster()), elsewhere);
}

}  // namespace
}  // namespace tavok
