#pragma once
// Rendering one glyph with FreeType. The one function both the main thread's
// faces and the glyph workers' own faces use, so a glyph comes out the same
// bytes whichever thread rendered it. Internal to platform/font.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace tavok::font {

struct Glyph {
  int advance = 0;  // pixels
  int left = 0;     // bitmap offset from the pen
  int top = 0;      // bitmap top above the baseline
  int width = 0, rows = 0;
  std::vector<uint8_t> coverage;  // rows × width, 0..255
};

// What to render: the weight is already normalised (100..1000).
struct GlyphRequest {
  int cellUnits = 1;  // the face's cell (ascender - descender) in font units
  int cellHeight = 0;
  int weight = 400;
  bool italic = false;
  char32_t code = 0;
};

// A face and the size last requested of it (requesting a size is not free).
struct SizedFace {
  FT_Face face = nullptr;
  int currentEm26 = -1;
};

enum class RenderStatus { kOk, kCannotSize };

// Renders a glyph into `out` (left empty when FreeType fails). Not thread
// safe for one face; distinct faces of distinct FT_Library objects may be used
// by distinct threads at once.
RenderStatus RenderGlyph(SizedFace& face, const GlyphRequest& request, Glyph& out);

}  // namespace tavok::font
