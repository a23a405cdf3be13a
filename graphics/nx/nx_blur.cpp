#include <algorithm>

#include "graphics/nx/nx_draw_common.h"

namespace tavok::nx {

void BoxBlurRow(const uint8_t* row, int32_t width, int channels, uint32_t radius, int32_t x0, int32_t n,
                uint8_t* out) {
  // Prefix sums make each window O(1) whatever the radius (scripts choose it).
  thread_local std::vector<uint64_t> prefix;
  prefix.assign(size_t(width + 1) * channels, 0);
  for (int32_t x = 0; x < width; ++x)
    for (int c = 0; c < channels; ++c)
      prefix[size_t(x + 1) * channels + c] = prefix[size_t(x) * channels + c] + row[size_t(x) * channels + c];
  const int64_t r = radius;
  const uint64_t recip = 65536 / uint64_t(2 * r + 1);
  for (int32_t i = 0; i < n; ++i) {
    const int64_t lo = int64_t(x0) + i - r, hi = int64_t(x0) + i + r;
    const int64_t left = lo < 0 ? std::min<int64_t>(hi, -1) - lo + 1 : 0;
    const int64_t right = hi >= width ? hi - std::max<int64_t>(lo, width) + 1 : 0;
    const int64_t a = std::max<int64_t>(lo, 0), b = std::min<int64_t>(hi, width - 1);
    for (int c = 0; c < channels; ++c) {
      uint64_t sum = uint64_t(left) * row[c] + uint64_t(right) * row[size_t(width - 1) * channels + c];
      if (a <= b) sum += prefix[size_t(b + 1) * channels + c] - prefix[size_t(a) * channels + c];
      out[size_t(i) * channels + c] = uint8_t((sum * recip + 0x8000) >> 16);
    }
  }
}

}  // namespace tavok::nx
