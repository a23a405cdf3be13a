#pragma once
// The shadowed-text drawers and the gaiji cell, on any 32-bit surface. Each
// call builds its font on the spot (cheap: fonts and glyphs are cached), draws
// 4x supersampled coverage in a colour carrying its own alpha, and for the
// message and page drawers first clears its measured rectangle, so redrawing
// a character at a higher alpha gives exactly the last drawing.
#include <memory>
#include <string_view>

#include "graphics/nx/nx_surface.h"
#include "graphics/nx/nx_text_hooks.h"
#include "graphics/nx/nx_types.h"
#include "text/message_types.h"
#include "text/text_raster.h"

namespace tavok {

enum class TextDrawer { kMessage, kPage, kLayer };

struct PassWeights {
  int outline, drop, main;
};
// Message: the drop shadow pass is heavy. Layer text draws its shadow thin and
// its text in the face's normal weight.
PassWeights DrawerWeights(TextDrawer kind);

// Draws `text` with its top-left cell corner at (x, y). Message and page:
// measures it, widens the rectangle by one row below (and one above for the
// outline), unions that into *dirty, clears it and returns it. Layer: draws
// only and returns an empty rectangle. dropShadow 0: four-way outline.
NxRect DrawShadowedText(TextRaster& raster, CNxSurface& surface, TextDrawer kind, std::string_view face, const ColourPair& colours,
                        int x, int y, int size, std::string_view text, int dropShadow, NxRect* dirty);

// Renders ahead (on the glyph workers) the glyphs DrawShadowedText with the
// same kind, face, size and dropShadow needs for the characters of `text`,
// each at the weights its passes use. A speed hint: drawing is unchanged.
void PrefetchDrawerText(TextRaster& raster, TextDrawer kind, std::string_view face, int size, std::string_view text, int dropShadow);

// The cell of a full-width space at (x, y): unioned into *dirty, cleared, and
// the picture (if any) copied into it scaled. Returns the cell.
NxRect DrawGaijiCell(TextRaster& raster, CNxSurface& surface, std::string_view face, int x, int y, int size,
                     const CNxSurface* picture, NxRect* dirty);

// Fills the dirty rectangle with 0 and resets it to empty (800, 600, 0, 0).
void ClearTextRect(CNxSurface& surface, NxRect& dirty);

inline constexpr NxRect kEmptyTextRect{800, 600, 0, 0};

// A text renderer for surfaces (what CNxSurface::GetTextExtent / DrawText
// call) over `raster`'s masks, which must outlive it. The text state keeps
// one next to its raster and gives it to its engine's text surfaces.
std::unique_ptr<INxTextRenderer> MakeSurfaceTextRenderer(TextRaster& raster);

}  // namespace tavok
