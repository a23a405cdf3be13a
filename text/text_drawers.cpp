/*
 * Draws runs of text by blitting their cached coverage masks in a solid colour. DrawShadowedText
 * picks a font weight for each pass from DrawerWeights, clears the measured rectangle for the
 * message and page kinds, then lays the shadow or outline down first and the text over it.
 * PrefetchDrawerText chooses its weights by the same rule, so the two have to change together.
 * DrawGaijiCell fills a character cell with a picture instead, and SurfaceTextRenderer gives
 * surfaces the same coverage path with their own font. The masks and glyphs come from the
 * TextRaster the caller passes in.
 */
#include "text/text_drawers.h"

#include <algorithm>
#include <cstring>

#include "graphics/nx/nx_blt.h"
#include "text/nx_font.h"
#include "text/text_outline.h"
#include "text/text_raster.h"

namespace tavok {
namespace {

// Coverage drawn in a solid colour with that colour's alpha, onto a surface
// whose alpha carries transparency.
constexpr uint32_t kCoverageBlt = kNxBltSrcAlpha | kNxBltColourFill | kNxBltDestAlpha;  // 0x8E0
constexpr uint32_t kClearColour = 0x00FF0000;  // fully transparent
// Only measured, never drawn: its extent is the cell that a gaiji picture fills.
constexpr char kFullWidthSpace[] = "\x81\x40";

// Blits the coverage of a run drawn at (x, y): its crop, straight from the
// cached mask (through the scratch surface only if the mask has none).
int BlitCoverage(TextRaster& raster, CNxSurface& surface, const CoverageMask& mask, int32_t x, int32_t y,
                 const NxBlt* blt) {
  // A run without ink, such as a space, has an empty mask; drawing nothing counts as success.
  if (mask.width <= 0 || mask.height <= 0) return 1;
  const CNxSurface* source = mask.surface.get();
  if (!source) {
    CNxSurface* scratch = raster.Scratch(mask.width, mask.height);
    if (!scratch) return 0;
    for (int32_t row = 0; row < mask.height; ++row)
      std::memcpy(scratch->Pixel8(0, row), mask.pixels.data() + static_cast<size_t>(row) * mask.width,
                  static_cast<size_t>(mask.width));
    source = scratch;
  }
  // The mask holds only the inked crop, and mask.x and mask.y are its place in the run's box: a
  // run drawn at x 100 with mask.x 3 and width 10 covers 103 to 113.
  NxRect dest{x + mask.x, y + mask.y, x + mask.x + mask.width, y + mask.y + mask.height};
  // The scratch surface may be larger than this mask, so the source is limited to the part just
  // filled.
  NxRect src{0, 0, mask.width, mask.height};
  return surface.Blt(&dest, source, &src, blt);
}

// CNxSurface's text path: measure and draw with the surface's font.
class SurfaceTextRenderer final : public INxTextRenderer {
 public:
  explicit SurfaceTextRenderer(TextRaster& raster) : raster_(raster) {}
  int GetTextExtent(const CNxSurface& surface, const char* text, NxRect& out) override {
    CNxFont* font = surface.GetFont();
    if (!font) return 0;
    // Qualified, because the member of the same name hides the free function here.
    TextBox b = tavok::GetTextExtent(raster_, *font, surface.GetTextSmoothing(), text);
    out = {b.left, b.top, b.right, b.bottom};
    return 1;
  }
  int DrawText(CNxSurface& surface, int32_t x, int32_t y, const char* text, const NxBlt* blt) override {
    CNxFont* font = surface.GetFont();
    // Without a font nothing is drawn and 1 is returned, whereas GetTextExtent above returns 0 and
    // leaves out untouched.
    if (!font) return 1;
    return BlitCoverage(raster_, surface, raster_.Coverage(*font, surface.GetTextSmoothing(), text), x, y, blt);
  }

 private:
  TextRaster& raster_;
};

// Needs no special case for a fresh rectangle: (800, 600, 0, 0) joined with (10, 20, 34, 46) gives
// the latter. A null dirty means the caller keeps no track.
void Union(NxRect* dirty, const NxRect& r) {
  if (!dirty) return;
  dirty->left = std::min(dirty->left, r.left);
  dirty->top = std::min(dirty->top, r.top);
  dirty->right = std::max(dirty->right, r.right);
  dirty->bottom = std::max(dirty->bottom, r.bottom);
}

void SetWeight(CNxFont& font, int weight) {
  if (font.logFont.lfWeight != weight) {
    // Written straight into logFont, so dirty has to be raised with it; an unchanged weight leaves
    // the flag alone.
    font.logFont.lfWeight = weight;
    font.dirty = 1;
  }
}

// The supersampled extent of a run, as the surfaces' text path measures it.
NxRect SmoothedExtent(TextRaster& raster, CNxFont& font, std::string_view text) {
  const TextBox b = GetTextExtent(raster, font, true, text);
  return {b.left, b.top, b.right, b.bottom};
}

}  // namespace

PassWeights DrawerWeights(TextDrawer kind) {
  switch (kind) {
    case TextDrawer::kMessage: return {100, 1000, 100};
    case TextDrawer::kPage: return {100, 100, 100};
    case TextDrawer::kLayer: return {100, 0, 0};
  }
  return {100, 100, 100};
}

NxRect DrawShadowedText(TextRaster& raster, CNxSurface& surface, TextDrawer kind, std::string_view face, const ColourPair& colours,
                        int x, int y, int size, std::string_view text, int dropShadow, NxRect* dirty) {
  const PassWeights weights = DrawerWeights(kind);
  CNxFont font;
  SetupDrawerFont(font, size, face);
  NxRect rect{0, 0, 0, 0};
  if (kind != TextDrawer::kLayer) {
    SetWeight(font, weights.main);
    rect = SmoothedExtent(raster, font, text);
    // The outline reaches one row up and down, the drop shadow only one row down. An extent of (0,
    // 0, 24, 24) drawn at (100, 50) gives (100, 49, 124, 75) with the outline and (100, 50, 124,
    // 75) with the drop shadow.
    if (dropShadow == 0) rect.top -= 1;
    rect.bottom += 1;
    rect.Offset(x, y);
    Union(dirty, rect);
    surface.FillRect(&rect, kClearColour);
  }
  // Each pass blits the cached coverage of its weight; the mask is looked up
  // again only when the weight changes (which is also when the reference
  // could stop being valid).
  const CoverageMask* mask = nullptr;
  int maskWeight = 0;
  auto maskFor = [&](int weight) -> const CoverageMask& {
    // The null test matters for layer text with a drop shadow, whose first weight is 0 like the
    // initial maskWeight. A message's outline and text share weight 100 and so need one lookup;
    // its drop shadow at 1000 needs a second.
    if (!mask || weight != maskWeight) {
      SetWeight(font, weight);
      mask = &raster.Coverage(font, true, text);
      maskWeight = weight;
    }
    return *mask;
  };
  auto pass = [&](int weight, uint32_t colour, int px, int py) {
    NxBlt blt;
    blt.flags = kCoverageBlt;
    blt.colour = colour;
    BlitCoverage(raster, surface, maskFor(weight), px, py, &blt);
  };
  if (dropShadow == 0) {
    // The sweep draws all four copies or nothing at all, so falling back to the separate passes
    // never draws a copy twice.
    if (!DrawOutlineSweep(surface, maskFor(weights.outline), x, y, colours.shadow))
      for (const auto& o : kOutlineOffsets) pass(weights.outline, colours.shadow, x + o[0], y + o[1]);
  } else {
    pass(weights.drop, colours.shadow, x, y + 1);
  }
  // Last, so that the text lies over its shadow.
  pass(weights.main, colours.text, x, y);
  return rect;
}

void PrefetchDrawerText(TextRaster& raster, TextDrawer kind, std::string_view face, int size, std::string_view text, int dropShadow) {
  const PassWeights weights = DrawerWeights(kind);
  const int shadow = dropShadow == 0 ? weights.outline : weights.drop;
  CNxFont font;
  SetupDrawerFont(font, size, face);
  // Cut at the first NUL as the raster does when drawing, so no glyphs are prepared for characters
  // that are not drawn. Without a NUL, find gives npos and the size wins.
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  SetWeight(font, weights.main);
  raster.Fonts().PrefetchGlyphs(font.Font(true), text);
  // With equal weights the first request already covers both passes, as for a message with an
  // outline (100 and 100); with a drop shadow it needs 100 and 1000.
  if (shadow != weights.main) {
    SetWeight(font, shadow);
    raster.Fonts().PrefetchGlyphs(font.Font(true), text);
  }
}

NxRect DrawGaijiCell(TextRaster& raster, CNxSurface& surface, std::string_view face, int x, int y, int size,
                     const CNxSurface* picture, NxRect* dirty) {
  CNxFont font;
  SetupDrawerFont(font, size, face);
  NxRect cell = SmoothedExtent(raster, font, kFullWidthSpace);
  cell.Offset(x, y);
  Union(dirty, cell);
  // Cleared even when there is no picture, which leaves a blank cell.
  surface.FillRect(&cell, kClearColour);
  if (picture && picture->HasPixels()) {
    NxRect src = picture->GetRect();
    surface.Blt(&cell, picture, &src, nullptr);
  }
  return cell;
}

void ClearTextRect(CNxSurface& surface, NxRect& dirty) {
  if (!dirty.IsEmpty()) surface.FillRect(&dirty, 0);
  // Back to the value Union can grow from; until something is drawn again, a further call fills
  // nothing.
  dirty = kEmptyTextRect;
}

std::unique_ptr<INxTextRenderer> MakeSurfaceTextRenderer(TextRaster& raster) {
  return std::make_unique<SurfaceTextRenderer>(raster);
}

}  // namespace tavok
