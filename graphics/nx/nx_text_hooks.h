#pragma once
// Seam between surfaces and the text engine: a surface keeps a font record, a
// smoothing flag and the renderer that measures and rasterises its text. The
// text subsystem makes one renderer per engine (over that engine's glyph and
// mask caches) and the wiring hands it to the surfaces that engine draws on.
#include <cstdint>

#include "graphics/nx/nx_types.h"

namespace tavok {

class CNxFont;  // defined by the text subsystem
class CNxSurface;
struct NxBlt;

class INxTextRenderer {
 public:
  virtual ~INxTextRenderer() = default;
  // The rectangle `text` covers when drawn at (0, 0) with the surface's font and
  // smoothing; returns 0 on failure.
  virtual int GetTextExtent(const CNxSurface& surface, const char* text, NxRect& out) = 0;
  // Rasterises `text` into a coverage mask and blends it at (x, y) into
  // `surface` with `blt` (a colour source).
  virtual int DrawText(CNxSurface& surface, int32_t x, int32_t y, const char* text, const NxBlt* blt) = 0;
};

}  // namespace tavok
