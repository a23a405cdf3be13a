/*
 * Keeps the dirty grid that collected rectangles fill and TakeRuns empties. AddRect rounds an area
 * outwards to whole tiles and cuts it to the grid. For each row TakeRuns calls FillSingleGaps,
 * then measures runs with RunLength and clears what it takes.
 */
#include "graphics/sprite/tracking_update_region.h"

#include <algorithm>
#include <bit>

namespace tavok {

int TileShiftFor(int32_t size) {
  if (size <= 1) return 0;
  // Size 17 gives bit_width(16) = 5, a 32-pixel tile; 16 gives bit_width(15) = 4 and stays 16.
  return std::bit_width(uint32_t(size - 1));
}

CNxTrackingUpdateRegionGrid::CNxTrackingUpdateRegionGrid(int32_t width, int32_t height, int32_t tileWidth,
                                                         int32_t tileHeight)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  shiftX_ = TileShiftFor(tileWidth);
  shiftY_ = TileShiftFor(tileHeight);
  maskX_ = (1 << shiftX_) - 1;
  maskY_ = (1 << shiftY_) - 1;
  columns_ = (width_ + maskX_) >> shiftX_;
  rows_ = (height_ + maskY_) >> shiftY_;
  grid_.assign(size_t(columns_) * size_t(rows_), 1);
}

void CNxTrackingUpdateRegionGrid::MarkAll() { std::fill(grid_.begin(), grid_.end(), uint8_t(1)); }

bool CNxTrackingUpdateRegionGrid::AnyDirty() const {
  return std::find(grid_.begin(), grid_.end(), uint8_t(1)) != grid_.end();
}

void CNxTrackingUpdateRegionGrid::AddRect(const NxRect& rect) {
  // Areas outside the grid are cut off: the screen shows nothing there.
  int32_t c0 = std::max(rect.left, 0) >> shiftX_;
  // The exclusive right edge rounds up: with 32-pixel tiles, 33 gives (33 + 31) >> 5 = 2, so
  // column 1 is marked too.
  int32_t c1 = std::min(((std::max(rect.right, 0) + maskX_) >> shiftX_), columns_);
  int32_t r0 = std::max(rect.top, 0) >> shiftY_;
  int32_t r1 = std::min(((std::max(rect.bottom, 0) + maskY_) >> shiftY_), rows_);
  for (int32_t r = r0; r < r1; ++r)
    for (int32_t c = c0; c < c1; ++c) At(c, r) = 1;
}

int32_t CNxTrackingUpdateRegionGrid::RunLength(int32_t column, int32_t row, int32_t maxTilesX) const {
  int32_t limit = std::min(columns_ - column, maxTilesX);
  int32_t n = 0;
  while (n < limit && Dirty(column + n, row)) ++n;
  return n;
}

// A lone clean tile between two dirty ones costs more as a split than as a redraw.
void CNxTrackingUpdateRegionGrid::FillSingleGaps(int32_t row) {
  // The bounds keep j - 1 and j + 1 inside the row.
  for (int32_t j = 1; j < columns_ - 1; j += 2)
    if (!Dirty(j, row) && Dirty(j - 1, row) && Dirty(j + 1, row)) At(j, row) = 1;
}

}  // namespace tavok
