#include "text/text_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <string>
#include <unordered_map>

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

std::unordered_map<std::string, CoverageMask>& MaskCache() {
  static std::unordered_map<std::string, CoverageMask> cache;
  return cache;
}

std::string_view UpToNul(std::string_view text) { return text.substr(0, std::min(text.find('\0'), text.size())); }

}  // namespace

TextBox GetTextExtent(CNxFont& font, bool smoothing, std::string_view text) {
  text = UpToNul(text);
  const font::FontSpec& spec = font.Font(smoothing);
  font::RunMetrics m = font::MeasureRun(spec, text);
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

void ClearTextCaches() {
  MaskCache().clear();
  font::ClearGlyphCache();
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

const CoverageMask& RenderTextCoverage(CNxFont& font, bool smoothing, std::string_view text) {
  text = UpToNul(text);
  const font::FontSpec& spec = font.Font(smoothing);
  auto& cache = MaskCache();
  static std::string key;  // main thread only, like the rest of text drawing
  MaskKey(key, spec, smoothing, font.logFont.lfEscapement, text);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() >= kMaxCachedMasks) cache.clear();

  CoverageMask mask;
  TextBox box = GetTextExtent(font, smoothing, text);
  if (!box.IsEmpty()) {
    const int32_t w = box.Width(), h = box.Height();
    std::vector<uint8_t> full(static_cast<size_t>(w) * h, 0);
    // Rotated fonts are measured rotated but drawn level within their box.
    if (smoothing) {
      std::vector<uint8_t> samples(full.size() * 16, 0);
      font::DrawRun(spec, text, -4 * box.left, -4 * box.top, samples.data(), w * 4, w * 4, h * 4, 15);
      ReduceSupersampled(samples.data(), w, h, full.data());
    } else {
      font::DrawRun(spec, text, -box.left, -box.top, full.data(), w, w, h, 255);
    }
    mask.boxWidth = w;
    mask.boxHeight = h;
    int32_t left = w, top = h, right = 0, bottom = 0;
    for (int32_t yy = 0; yy < h; ++yy)
      for (int32_t xx = 0; xx < w; ++xx)
        if (full[static_cast<size_t>(yy) * w + xx]) {
          left = std::min(left, xx);
          right = std::max(right, xx + 1);
          top = std::min(top, yy);
          bottom = std::max(bottom, yy + 1);
        }
    if (left < right) {
      mask.x = left;
      mask.y = top;
      mask.width = right - left;
      mask.height = bottom - top;
      mask.pixels.resize(static_cast<size_t>(mask.width) * mask.height);
      for (int32_t yy = 0; yy < mask.height; ++yy)
        std::memcpy(mask.pixels.data() + static_cast<size_t>(yy) * mask.width,
                    full.data() + static_cast<size_t>(top + yy) * w + left, static_cast<size_t>(mask.width));
    }
  }
  return cache.emplace(key, std::move(mask)).first->second;
}

}  // namespace tavok
