#include "text/text_drawers.h"

#include <algorithm>
#include <cstring>

#include "graphics/nx/nx_blt.h"
#include "graphics/nx/nx_context.h"
#include "text/nx_font.h"
#include "text/text_raster.h"

namespace tavok {
namespace {

// Coverage drawn in a solid colour with that colour's alpha, onto a surface
// whose alpha carries transparency.
constexpr uint32_t kCoverageBlt = kNxBltSrcAlpha | kNxBltColourFill | kNxBltDestAlpha;  // 0x8E0
constexpr uint32_t kClearColour = 0x00FF0000;  // fully transparent
constexpr char kFullWidthSpace[] = "\x81\x40";

// CNxSurface's text path: measure and draw with the surface's font.
class SurfaceTextRenderer final : public INxTextRenderer {
 public:
  int GetTextExtent(const CNxSurface& surface, const char* text, NxRect& out) override {
    CNxFont* font = surface.GetFont();
    if (!font) return 0;
    TextBox b = tavok::GetTextExtent(*font, surface.GetTextSmoothing(), text);
    out = {b.left, b.top, b.right, b.bottom};
    return 1;
  }
  int DrawText(CNxSurface& surface, int32_t x, int32_t y, const char* text, const NxBlt* blt) override {
    CNxFont* font = surface.GetFont();
    if (!font) return 1;
    const CoverageMask& mask = RenderTextCoverage(*font, surface.GetTextSmoothing(), text);
    if (mask.width <= 0 || mask.height <= 0) return 1;
    CNxSurface* scratch = NxDrawLocal::CNxContext::Get().GetScratchSurface(mask.width, mask.height);
    if (!scratch) return 0;
    for (int32_t row = 0; row < mask.height; ++row)
      std::memcpy(scratch->Pixel8(0, row), mask.pixels.data() + static_cast<size_t>(row) * mask.width,
                  static_cast<size_t>(mask.width));
    NxRect dest{x + mask.x, y + mask.y, x + mask.x + mask.width, y + mask.y + mask.height};
    NxRect src{0, 0, mask.width, mask.height};
    return surface.Blt(&dest, scratch, &src, blt);
  }
};

void Union(NxRect* dirty, const NxRect& r) {
  if (!dirty) return;
  dirty->left = std::min(dirty->left, r.left);
  dirty->top = std::min(dirty->top, r.top);
  dirty->right = std::max(dirty->right, r.right);
  dirty->bottom = std::max(dirty->bottom, r.bottom);
}

void Pass(CNxSurface& surface, CNxFont& font, int weight, uint32_t colour, int x, int y, const char* text) {
  if (font.logFont.lfWeight != weight) {
    font.logFont.lfWeight = weight;
    font.dirty = 1;
  }
  NxBlt blt;
  blt.flags = kCoverageBlt;
  blt.colour = colour;
  surface.DrawText(x, y, text, &blt);
}

// Runs `draw` with `font` attached to the surface and smoothing on, then detaches it.
template <typename F>
void WithFont(CNxSurface& surface, CNxFont& font, F&& draw) {
  CNxFont* previous = surface.GetFont();
  const bool smoothing = surface.GetTextSmoothing();
  surface.SetFont(&font);
  surface.SetTextSmoothing(true);
  draw();
  surface.SetFont(previous);
  surface.SetTextSmoothing(smoothing);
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

NxRect DrawShadowedText(CNxSurface& surface, TextDrawer kind, std::string_view face, const ColourPair& colours,
                        int x, int y, int size, std::string_view text, int dropShadow, NxRect* dirty) {
  const PassWeights weights = DrawerWeights(kind);
  CNxFont font;
  SetupDrawerFont(font, size, face);
  NxRect rect{0, 0, 0, 0};
  const std::string run(text);  // the surfaces take NUL-terminated text
  WithFont(surface, font, [&] {
    if (kind != TextDrawer::kLayer) {
      font.logFont.lfWeight = weights.main;
      surface.GetTextExtent(run.c_str(), rect);
      if (dropShadow == 0) rect.top -= 1;
      rect.bottom += 1;
      rect.Offset(x, y);
      Union(dirty, rect);
      surface.FillRect(&rect, kClearColour);
    }
    if (dropShadow == 0) {
      for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
        Pass(surface, font, weights.outline, colours.shadow, x + dx, y + dy, run.c_str());
    } else {
      Pass(surface, font, weights.drop, colours.shadow, x, y + 1, run.c_str());
    }
    Pass(surface, font, weights.main, colours.text, x, y, run.c_str());
  });
  return rect;
}

NxRect DrawGaijiCell(CNxSurface& surface, std::string_view face, int x, int y, int size,
                     const CNxSurface* picture, NxRect* dirty) {
  CNxFont font;
  SetupDrawerFont(font, size, face);
  NxRect cell{0, 0, 0, 0};
  WithFont(surface, font, [&] { surface.GetTextExtent(kFullWidthSpace, cell); });
  cell.Offset(x, y);
  Union(dirty, cell);
  surface.FillRect(&cell, kClearColour);
  if (picture && picture->HasPixels()) {
    NxRect src = picture->GetRect();
    surface.Blt(&cell, picture, &src, nullptr);
  }
  return cell;
}

void ClearTextRect(CNxSurface& surface, NxRect& dirty) {
  if (!dirty.IsEmpty()) surface.FillRect(&dirty, 0);
  dirty = kEmptyTextRect;
}

void InstallTextRenderer() {
  static SurfaceTextRenderer renderer;
  SetNxTextRenderer(&renderer);
}

}  // namespace tavok
