#pragma once
// Source sampling for the 32-bit drawer, the rule table and the filters.
#include <cstdint>
#include <vector>

#include "graphics/nx/nx_blt.h"
#include "graphics/nx/nx_clip.h"
#include "graphics/nx/nx_draw_common.h"
#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_surface.h"

namespace tavok::nx {

// Delivers the 32-bit source samples of each destination row of a clipped
// pair: a direct pointer into a 32-bit source when the axis is not stretched,
// otherwise gathered (and widened through the colour table for 8-bit sources).
class SourceRows {
 public:
  SourceRows(const CNxSurface& s, const ClipPair& cp) : s_(s), cp_(cp) {
    wide_ = s.GetBitCount() == 32;
    const CNxDIBImage& img = s.GetImage();
    palette_ = img.colourCount >= 256 ? img.Colours() : nullptr;
    if (!wide_ || !cp.x.Exact()) {
      cols_.resize(cp.x.count);
      for (int32_t i = 0; i < cp.x.count; ++i) cols_[i] = cp.x.Sample(i);
    }
  }
  const uint32_t* Samples(int32_t j, int& sdir) {
    const int32_t sy = cp_.y.Sample(j);
    if (cols_.empty()) {
      sdir = cp_.x.reverse ? -1 : 1;
      return s_.Pixel32(cp_.x.Sample(0), sy);
    }
    sdir = 1;
    uint32_t* out = ScratchRow<uint32_t>(3, cols_.size());
    if (sy == lastY_) return out;  // stretched rows repeat: the samples are still there
    lastY_ = sy;
    const int n = int(cols_.size());
    if (wide_) {
      ActiveKernels().gatherRow(out, s_.Pixel32(0, sy), cols_.data(), n);
    } else {
      const uint8_t* row = s_.Pixel8(0, sy);
      for (int i = 0; i < n; ++i) out[i] = Widen(row[cols_[i]]);
    }
    return out;
  }
  // A whole source row as 32-bit pixels (slot picks the scratch row).
  const uint32_t* FullRow(int32_t y, int slot) {
    if (wide_) return s_.Pixel32(0, y);
    const int32_t w = s_.GetWidth();
    uint32_t* out = ScratchRow<uint32_t>(slot, w);
    const uint8_t* row = s_.Pixel8(0, y);
    for (int32_t x = 0; x < w; ++x) out[x] = Widen(row[x]);
    return out;
  }

 private:
  uint32_t Widen(uint8_t v) const { return palette_ ? palette_[v] : uint32_t(v) * 0x01010101u; }
  const CNxSurface& s_;
  const ClipPair& cp_;
  bool wide_;
  const uint32_t* palette_;
  std::vector<int32_t> cols_;
  int32_t lastY_ = -1;
};

// Horizontally interpolated source rows of a smooth stretch, the last two kept
// (consecutive destination rows mostly share their source rows).
class LerpRowCache {
 public:
  LerpRowCache(SourceRows& rows, const SmoothColumns& cols, int n) : rows_(rows), cols_(cols), n_(n) {
    for (int k = 0; k < 2; ++k) buf_[k] = ScratchRow<uint32_t>(4 + k, n);
  }
  // The row for source row y; `keep` is a row that must not be evicted.
  const uint32_t* Get(int32_t y, int32_t keep) {
    for (int k = 0; k < 2; ++k)
      if (y_[k] == y) return buf_[k];
    const int k = y_[0] == keep ? 1 : 0;
    y_[k] = y;
    ActiveKernels().hlerpRow(buf_[k], rows_.FullRow(y, 1), cols_.xi.data(), cols_.xn.data(), cols_.fx.data(), n_);
    return buf_[k];
  }

 private:
  SourceRows& rows_;
  const SmoothColumns& cols_;
  int n_;
  uint32_t* buf_[2];
  int32_t y_[2] = {-1, -1};
};

// The 256-entry alpha table of a rule transition at phase 1..511 (not 256).
void BuildRuleTable(uint32_t phase, uint32_t vague, uint32_t opacity, uint8_t table[256]);

// Any of the four filters on a 32-bit surface; the kind comes from the record.
int RunFilter32(CNxSurface& d, const NxRect& rect, const NxFilterBlt& f);

// Integer colour conversions of the hue-lightness-saturation filter.
void RgbToHls(int r, int g, int b, int& hue, int& lightness, int& saturation);
void HlsToRgb(int hue, int lightness, int saturation, int& r, int& g, int& b);

}  // namespace tavok::nx
