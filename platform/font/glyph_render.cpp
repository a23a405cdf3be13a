#include "platform/font/glyph_render.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cstddef>

namespace tavok::font {
namespace {

constexpr int kUnhintedFrom = 48;  // cell heights from which glyphs are not hinted

}  // namespace

RenderStatus RenderGlyph(SizedFace& sized, const GlyphRequest& q, Glyph& g) {
  g = Glyph{};
  FT_Face face = sized.face;
  // Em size that makes ascender + descender equal the cell height, in 26.6.
  const int em26 = static_cast<int>(static_cast<int64_t>(q.cellHeight) * 64 * face->units_per_EM / q.cellUnits);
  if (em26 != sized.currentEm26) {
    FT_Size_RequestRec req{FT_SIZE_REQUEST_TYPE_NOMINAL, em26, em26, 0, 0};
    if (FT_Request_Size(face, &req) != 0) return RenderStatus::kCannotSize;
    sized.currentEm26 = em26;
  }
  FT_UInt index = FT_Get_Char_Index(face, q.code);
  // Large sizes (the four-times fonts of smoothed text) need no hinting, and
  // skipping it is several times faster.
  const FT_Int32 hinting = q.cellHeight >= kUnhintedFrom ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_LIGHT;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | hinting) != 0) return RenderStatus::kOk;
  FT_GlyphSlot slot = face->glyph;
  g.advance = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (q.italic) {
      FT_Matrix shear{0x10000, 0x366A, 0, 0x10000};  // about 12 degrees
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (q.weight >= 600) {
      // Heavier weights thicken the strokes sideways only (as a synthetic
      // bold does), at 1000 by 1/16 of the em, so rows stay where they were.
      FT_Pos strength = static_cast<FT_Pos>(static_cast<int64_t>(em26) * (q.weight - 400) / 600 / 16);
      FT_Outline_EmboldenXY(&slot->outline, strength, 0);
      FT_Outline_Translate(&slot->outline, -strength / 2, 0);
    }
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return RenderStatus::kOk;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(src, src + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
  }
  return RenderStatus::kOk;
}

}  // namespace tavok::font
