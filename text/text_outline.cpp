#include "text/text_outline.h"

#include "graphics/nx/nx_kernels.h"

namespace tavok {

// The four copies overlap everywhere but at the corners of their union, and
// every pixel of the union is under at least one copy once the mask is two
// pixels wide and high. Pixels under no copy in a row's span read coverage 0
// from the padding, which over a pixel of the outline colour or a transparent
// one is what leaving it alone gives: so a row whose pixels all have that
// colour or are transparent is one fused kernel call. Any other row (a
// neighbouring character of another colour reaching in) takes the four
// passes one after another, on that row only; pixels do not depend on each
// other, so doing rows in turn instead of passes gives the same picture.
bool DrawOutlineSweep(CNxSurface& surface, const CoverageMask& mask, int32_t x, int32_t y, uint32_t colour) {
  if (surface.GetBitCount() != 32 || !surface.HasPixels() || surface.GetOriginX() != 0 || surface.GetOriginY() != 0)
    return false;
  if (mask.width < 2 || mask.height < 2 || mask.padded.empty()) return false;
  const int32_t w = mask.width + 2, h = mask.height + 2;
  const NxRect area{x + mask.x - 1, y + mask.y - 1, x + mask.x - 1 + w, y + mask.y - 1 + h};
  const NxRect clipped = area.Intersect(surface.GetClipRect());
  if (clipped.left != area.left || clipped.top != area.top || clipped.right != area.right ||
      clipped.bottom != area.bottom)
    return false;
  if ((colour >> 24) == 0) return true;  // a colour blit of alpha 0 draws nothing

  constexpr int32_t pad = CoverageMask::kMaskPad;
  const int32_t pitch = mask.width + 2 * pad;
  const nx::RowKernels& kernels = nx::ActiveKernels();
  // Copy k starts at column ox, row oy of the area (0 or 2 each way): its
  // coverage at area column 0 of area row 0 lies at padded (pad - ox, pad - oy).
  const uint8_t* c[4];
  for (int k = 0; k < 4; ++k) {
    const int32_t ox = kOutlineOffsets[k][0] + 1, oy = kOutlineOffsets[k][1] + 1;
    c[k] = mask.padded.data() + static_cast<size_t>(pad - oy) * pitch + (pad - ox);
  }
  for (int32_t row = 0; row < h; ++row, c[0] += pitch, c[1] += pitch, c[2] += pitch, c[3] += pitch) {
    uint32_t* d = surface.Pixel32(area.left, area.top + row);
    if (kernels.coverageUnionRow(d, c, w, colour)) continue;
    for (int k = 0; k < 4; ++k) {
      const int32_t ox = kOutlineOffsets[k][0] + 1, oy = kOutlineOffsets[k][1] + 1;
      const int32_t maskRow = row - oy;
      if (maskRow < 0 || maskRow >= mask.height) continue;
      kernels.coverageDestRow(d + ox, mask.pixels.data() + static_cast<size_t>(maskRow) * mask.width, mask.width, 1,
                              colour);
    }
  }
  return true;
}

}  // namespace tavok
