#pragma once
// Seam between surfaces and the text engine: a surface keeps a font record and a
// smoothing flag, while measuring and rasterising text is done by the installed
// text renderer (the text subsystem installs one at start-up).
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

// The process-wide renderer; none by default (text calls then draw nothing).
void SetNxTextRenderer(INxTextRenderer* renderer);
INxTextRenderer* GetNxTextRenderer();

}  // namespace tavok
