#pragma once
// The outline of the message and page drawers: a run's coverage drawn four
// times in one colour, one pixel off diagonally each way, onto a surface whose
// alpha carries transparency.
#include <cstdint>

#include "graphics/nx/nx_surface.h"
#include "text/text_raster.h"

namespace tavok {

// Where the outline's four copies lie, in drawing order.
inline constexpr int kOutlineOffsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Draws the four copies of `mask` (the run's top-left at (x, y)) in `colour`
// in one sweep, giving exactly what four coverage blits in kOutlineOffsets
// order give. Returns false, drawing nothing, when the sweep does not apply
// (not a 32-bit surface, an origin, the outline not wholly inside the clip,
// a mask thinner than two pixels); the caller blits the copies then.
bool DrawOutlineSweep(CNxSurface& surface, const CoverageMask& mask, int32_t x, int32_t y, uint32_t colour);

}  // namespace tavok
