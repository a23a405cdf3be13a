#pragma once
// Tile grid of the dirty screen area. Every tile is one byte, 1 = dirty. Tile
// sizes are powers of two so a pixel maps to its tile by a shift.
#include <cstdint>
#include <vector>

#include "graphics/sprite/sprite_rect.h"

namespace tavok {

namespace NxDrawLocal {
// Receiver of the screen areas collected from the sprite tree.
class CNxUpdateRegion {
 public:
  virtual ~CNxUpdateRegion() = default;
  virtual void AddRect(const NxRect& rect) = 0;
};
}  // namespace NxDrawLocal

// Number of bits of (size - 1): the shift of the power of two at or above size.
int TileShiftFor(int32_t size);

class CNxTrackingSprite;

class CNxTrackingUpdateRegionGrid : public NxDrawLocal::CNxUpdateRegion {
 public:
  // A new grid starts with every tile dirty.
  CNxTrackingUpdateRegionGrid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight);

  void AddRect(const NxRect& rect) override;
  void MarkAll();
  bool Dirty(int32_t column, int32_t row) const { return grid_[size_t(row) * columns_ + column] != 0; }
  bool AnyDirty() const;

  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t ShiftX() const { return shiftX_; }
  int32_t ShiftY() const { return shiftY_; }
  int32_t MaskX() const { return maskX_; }
  int32_t MaskY() const { return maskY_; }

  // Takes every dirty tile, merging neighbours into rectangles no larger than the
  // back buffer (backWidth x backHeight pixels), clears them and calls
  // draw(rect) for each rectangle in screen pixels, top row first.
  template <class DrawFn>
  void TakeRuns(int32_t backWidth, int32_t backHeight, DrawFn&& draw);

 private:
  uint8_t& At(int32_t column, int32_t row) { return grid_[size_t(row) * columns_ + column]; }
  int32_t RunLength(int32_t column, int32_t row, int32_t maxTilesX) const;
  void FillSingleGaps(int32_t row);

  int32_t columns_, rows_, width_, height_;
  int32_t shiftX_, maskX_, shiftY_, maskY_;
  std::vector<uint8_t> grid_;
};

template <class DrawFn>
void CNxTrackingUpdateRegionGrid::TakeRuns(int32_t backWidth, int32_t backHeight, DrawFn&& draw) {
  int32_t maxTilesX = (backWidth + maskX_) >> shiftX_;
  int32_t maxTilesY = (backHeight + maskY_) >> shiftY_;
  if (maxTilesX < 1) maxTilesX = 1;
  if (maxTilesY < 1) maxTilesY = 1;
  for (int32_t row = 0; row < rows_; ++row) {
    FillSingleGaps(row);
    for (int32_t c = 0; c < columns_;) {
      if (!Dirty(c, row)) { ++c; continue; }
      int32_t length = RunLength(c, row, maxTilesX);
      for (int32_t k = 0; k < length; ++k) At(c + k, row) = 0;
      int32_t taken = 1;
      while (taken < maxTilesY && row + taken < rows_ && (c == 0 || !Dirty(c - 1, row + taken)) &&
             RunLength(c, row + taken, maxTilesX) == length) {
        for (int32_t k = 0; k < length; ++k) At(c + k, row + taken) = 0;
        ++taken;
      }
      NxRect r{c << shiftX_, row << shiftY_, std::min((c + length) << shiftX_, width_),
                   std::min((row + taken) << shiftY_, height_)};
      draw(r);
      c += length;
    }
  }
}

}  // namespace tavok
