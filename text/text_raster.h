#pragma once
// Measuring and rasterising text for surfaces: the extent of a run with a
// font (rotated by its escapement), and its coverage mask. With smoothing the
// run is rendered at four times the size with each sample at grey level 15,
// and every 4x4 block reduces to S | ((S >> 3) & 7) where S is the sum of its
// samples modulo 256, so full coverage gives 246.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/nx/nx_surface.h"
#include "platform/font/font_rasteriser.h"
#include "text/nx_font.h"

namespace tavok {

struct TextBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return left >= right || top >= bottom; }
};

// The coverage of a run, cropped to its inked pixels: (x, y) is where the
// crop lies in the extent box. Pixels outside it have coverage 0, which
// blends nothing, so drawing only the crop gives the same picture.
struct CoverageMask {
  int32_t boxWidth = 0, boxHeight = 0;  // the extent box
  int32_t x = 0, y = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height, rows top to bottom, 0..246 (smoothed) or 0..255
  // The same pixels as an 8-bit surface, so they are blitted without a copy
  // (null when the crop is empty).
  std::shared_ptr<CNxSurface> surface;
  // The same pixels again inside kMaskPad zero rows and columns on every side
  // ((width + 2 kMaskPad) bytes a row), so the outline's four shifted copies
  // are read without bounds checks.
  static constexpr int32_t kMaskPad = 2;
  std::vector<uint8_t> padded;
};

// The masks of the runs drawn lately, the buffers that build them and the
// font rasteriser below them (faces, glyph cache, glyph workers). The text
// state owns one (ctx.text.raster), so each engine has fonts of its own;
// main thread only.
class TextRaster {
 public:
  font::FontRasteriser& Fonts() { return fonts_; }

  // The coverage of `text` over its extent box, cached by font and text; the
  // reference stays valid until the next call.
  const CoverageMask& Coverage(CNxFont& font, bool smoothing, std::string_view text);
  // Forgets the masks.
  void Clear() { masks_.clear(); }
  // An 8-bit surface at least width x height: the current one while it is
  // large enough, otherwise a new one of exactly that size.
  CNxSurface* Scratch(int32_t width, int32_t height);

 private:
  struct Clip {
    int32_t x0, y0, x1, y1;
  };
  bool ReduceGlyphs(int32_t w, int32_t h, uint8_t* out);

  font::FontRasteriser fonts_;
  std::unordered_map<std::string, CoverageMask> masks_;
  std::string key_;  // reused, so a hit allocates nothing
  std::vector<font::PlacedGlyph> glyphs_;
  std::vector<Clip> clips_;
  std::vector<int32_t> sums_;
  std::unique_ptr<CNxSurface> scratch_;
};

// The rectangle `text` covers drawn at the origin.
TextBox GetTextExtent(TextRaster& raster, CNxFont& font, bool smoothing, std::string_view text);

// Forgets the raster's masks and the glyphs below them. For measuring cold text.
void ClearTextCaches(TextRaster& raster);

// Reduces 4x4 sample blocks of `samples` (width*4 by height*4, each 0..15).
void ReduceSupersampled(const uint8_t* samples, int32_t width, int32_t height, uint8_t* out);

}  // namespace tavok
