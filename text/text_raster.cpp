#include "text/text_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavok {
namespace {

// Masks of the runs drawn lately; the typewriter redraws each character once
// per frame while it fades in, and the outline draws it five times.
constexpr size_t kMaxCachedMasks = 4096;

// Builds the cache key into `key` (reused, so a hit allocates nothing).
void MaskKey(std::string& key, const font::FontSpec& f, bool smoothing, int escapement, std::string_view text) {
  key.clear();
  key += f.face;
  key += '\0';
  int fields[] = {f.cellHeight, f.weight, f.italic ? 1 : 0, smoothing ? 1 : 0, escapement};
  key.append(reinterpret_cast<const char*>(fields), sizeof fields);
  key += text;
}

// A coverage byte as a sample at grey level 15, as DrawRun rounds it.
[[maybe_unused]] constexpr uint8_t Level15(unsigned v) { return static_cast<uint8_t>((v * 15 + 127) / 255); }

// Adds the level-15 samples x0..x1-1 of a glyph row (`row` points at sample
// x0) onto the block sums of quads q0..q1-1 (`sums` points at quad q0 and is
// writable 4 past q1); samples outside x0..x1 count as 0.
void AddQuadSums(const uint8_t* row, int32_t x0, int32_t x1, int32_t q0, int32_t q1, int32_t* sums) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
  const __m128i fifteen = _mm_set1_epi16(15), half = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
  // t / 255 == (t + 1 + (t >> 8)) >> 8 for every t = v * 15 + 127 here.
  auto level15 = [&](__m128i v16) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(v16, fifteen), half);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
  };
  alignas(16) uint8_t edge[16];
  for (int32_t q = q0; q < q1; q += 4) {
    const int32_t lo = 4 * q, hi = lo + 16;
    const uint8_t* chunk = row + (lo - x0);
    if (lo < x0 || hi > x1) {  // a chunk at an edge of the glyph: the part inside, zeros around
      std::memset(edge, 0, sizeof edge);
      const int32_t from = std::max(lo, x0), to = std::min(hi, x1);
      if (from < to) std::memcpy(edge + (from - lo), row + (from - x0), static_cast<size_t>(to - from));
      chunk = edge;
    }
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    const __m128i pairsLo = _mm_madd_epi16(level15(_mm_unpacklo_epi8(v, zero)), ones);
    const __m128i pairsHi = _mm_madd_epi16(level15(_mm_unpackhi_epi8(v, zero)), ones);
    const __m128i quadSums = _mm_madd_epi16(_mm_packs_epi32(pairsLo, pairsHi), ones);
    __m128i* dst = reinterpret_cast<__m128i*>(sums + (q - q0));
    _mm_storeu_si128(dst, _mm_add_epi32(_mm_loadu_si128(dst), quadSums));
  }
#else
  for (int32_t sx = x0; sx < x1; ++sx) sums[sx / 4 - q0] += Level15(row[sx - x0]);
#endif
}

std::string_view UpToNul(std::string_view text) { return text.substr(0, std::min(text.find('\0'), text.size())); }

}  // namespace

TextBox GetTextExtent(TextRaster& raster, CNxFont& font, bool smoothing, std::string_view text) {
  text = UpToNul(text);
  const font::FontSpec& spec = font.Font(smoothing);
  font::RunMetrics m = raster.Fonts().MeasureRun(spec, text);
  int32_t w = m.width, h = m.height;
  if (smoothing) {
    w = (w + 3) / 4;
    h = (h + 3) / 4;
  }
  if (font.logFont.lfItalic) w += smoothing ? (m.ascent + m.descent + 3) / 4 : m.ascent + m.descent;
  int e = font.logFont.lfEscapement % 3600;
  if (e < 0) e += 3600;
  if (e == 0) return {0, 0, w, h};
  if (e == 2700) return {-h, 0, 0, w};
  const double angle = e * std::numbers::pi / 1800.0;
  const double s = std::sin(angle), c = std::cos(angle);
  auto t = [](double v) { return static_cast<int32_t>(v); };
  if (e < 900) return {0, t(-(s * w)), t(s * h + c * w), t(c * h)};
  if (e < 1800) return {t(c * w), t(c * h - s * w), t(s * h), 0};
  if (e < 2700) return {t(s * h + c * w), t(c * h), 0, t(-(s * w))};
  return {t(s * h), 0, t(c * w), t(c * h - s * w)};
}

void ClearTextCaches(TextRaster& raster) {
  raster.Clear();
  raster.Fonts().ClearGlyphCache();
}

CNxSurface* TextRaster::Scratch(int32_t width, int32_t height) {
  if (!scratch_ || scratch_->GetWidth() < width || scratch_->GetHeight() < height) {
    auto surface = std::make_unique<CNxSurface>(8);
    if (!surface->Create(width, height)) return nullptr;
    scratch_ = std::move(surface);
  }
  return scratch_.get();
}

// The smoothed coverage of a run straight from its glyphs, when no two glyph
// bitmaps share a sample: then every sample is one glyph's, and adding each
// block's share gives what drawing them all into a sample buffer and
// reducing gives. Returns false (nothing written) when bitmaps overlap.
bool TextRaster::ReduceGlyphs(int32_t w, int32_t h, uint8_t* out) {
  const std::vector<font::PlacedGlyph>& glyphs = glyphs_;
  std::vector<Clip>& clips = clips_;
  clips.clear();
  const int32_t sw = 4 * w, sh = 4 * h;
  for (const font::PlacedGlyph& g : glyphs) {
    Clip c{std::max(0, g.x), std::max(0, g.y), std::min(sw, g.x + g.width), std::min(sh, g.y + g.rows)};
    if (c.x0 >= c.x1 || c.y0 >= c.y1) c = {0, 0, 0, 0};
    for (const Clip& o : clips)
      if (c.x0 < o.x1 && o.x0 < c.x1 && c.y0 < o.y1 && o.y0 < c.y1) return false;
    clips.push_back(c);
  }
  std::vector<int32_t>& sums = sums_;
  sums.assign(static_cast<size_t>(w) * h + 4, 0);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Clip& c = clips[i];
    if (c.x0 >= c.x1) continue;
    const font::PlacedGlyph& g = glyphs[i];
    const int32_t q0 = c.x0 / 4, q1 = (c.x1 + 3) / 4;
    for (int32_t sy = c.y0; sy < c.y1; ++sy)
      AddQuadSums(g.coverage + static_cast<size_t>(sy - g.y) * g.width + (c.x0 - g.x), c.x0, c.x1, q0, q1,
                  sums.data() + static_cast<size_t>(sy / 4) * w + q0);
  }
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    const unsigned sum = static_cast<unsigned>(sums[i]) & 0xFF;
    out[i] = static_cast<uint8_t>(sum | ((sum >> 3) & 7));
  }
  return true;
}

void ReduceSupersampled(const uint8_t* samples, int32_t width, int32_t height, uint8_t* out) {
  const int32_t pitch = width * 4;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* r0 = samples + static_cast<ptrdiff_t>(y) * 4 * pitch;
    for (int32_t x = 0; x < width; ++x) {
      unsigned sum = 0;
      for (int dy = 0; dy < 4; ++dy) {
        const uint8_t* p = r0 + dy * pitch + x * 4;
        sum += p[0] + p[1] + p[2] + p[3];
      }
      sum &= 0xFF;
      out[static_cast<ptrdiff_t>(y) * width + x] = static_cast<uint8_t>(sum | ((sum >> 3) & 7));
    }
  }
}

const CoverageMask& TextRaster::Coverage(CNxFont& font, bool smoothing, std::string_view text) {
  text = UpToNul(text);
  const font::FontSpec& spec = font.Font(smoothing);
  auto& cache = masks_;
  std::string& key = key_;
  MaskKey(key, spec, smoothing, font.logFont.lfEscapement, text);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() >= kMaxCachedMasks) cache.clear();

  CoverageMask mask;
  TextBox box = GetTextExtent(*this, font, smoothing, text);
  if (!box.IsEmpty()) {
    const int32_t w = box.Width(), h = box.Height();
    std::vector<uint8_t> full(static_cast<size_t>(w) * h, 0);
    // Rotated fonts are measured rotated but drawn level within their box.
    if (smoothing && fonts_.LayOutRun(spec, text, -4 * box.left, -4 * box.top, glyphs_) &&
        ReduceGlyphs(w, h, full.data())) {
      // Done from the glyphs directly (the usual case: one character).
    } else if (smoothing) {
      std::vector<uint8_t> samples(full.size() * 16, 0);
      fonts_.DrawRun(spec, text, -4 * box.left, -4 * box.top, samples.data(), w * 4, w * 4, h * 4, 15);
      ReduceSupersampled(samples.data(), w, h, full.data());
    } else {
      fonts_.DrawRun(spec, text, -box.left, -box.top, full.data(), w, w, h, 255);
    }
    mask.boxWidth = w;
    mask.boxHeight = h;
    int32_t left = w, top = h, right = 0, bottom = 0;
    for (int32_t yy = 0; yy < h; ++yy) {  // each row's first and last inked pixel
      const uint8_t* row = full.data() + static_cast<size_t>(yy) * w;
      int32_t first = 0;
      while (first < w && !row[first]) ++first;
      if (first == w) continue;
      int32_t last = w;
      while (!row[last - 1]) --last;
      left = std::min(left, first);
      right = std::max(right, last);
      top = std::min(top, yy);
      bottom = yy + 1;
    }
    if (left < right) {
      mask.x = left;
      mask.y = top;
      mask.width = right - left;
      mask.height = bottom - top;
      mask.pixels.resize(static_cast<size_t>(mask.width) * mask.height);
      constexpr int32_t pad = CoverageMask::kMaskPad;
      const size_t paddedPitch = static_cast<size_t>(mask.width) + 2 * pad;
      mask.padded.assign(paddedPitch * (mask.height + 2 * pad), 0);
      auto surface = std::make_shared<CNxSurface>(8);
      if (!surface->Create(mask.width, mask.height)) surface.reset();
      for (int32_t yy = 0; yy < mask.height; ++yy) {
        const uint8_t* src = full.data() + static_cast<size_t>(top + yy) * w + left;
        std::memcpy(mask.pixels.data() + static_cast<size_t>(yy) * mask.width, src, static_cast<size_t>(mask.width));
        std::memcpy(mask.padded.data() + (yy + pad) * paddedPitch + pad, src, static_cast<size_t>(mask.width));
        if (surface) std::memcpy(surface->Pixel8(0, yy), src, static_cast<size_t>(mask.width));
      }
      mask.surface = std::move(surface);
    }
  }
  return cache.emplace(key, std::move(mask)).first->second;
}

}  // namespace tavok
