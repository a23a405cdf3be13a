#include <algorithm>

#include "graphics/nx/nx_draw_common.h"

namespace tavok::nx {
namespace {

// Sum is uint32_t when (2r + 1) * 255 fits, else uint64_t; the arithmetic is
// the same: out = (sum * floor(65536 / (2r + 1)) + 0x8000) >> 16.
template <int C, typename Sum>
void BlurRow(const uint8_t* row, int32_t width, int64_t r, int32_t x0, int32_t n, uint8_t* out) {
  const Sum recip = Sum(65536 / uint64_t(2 * r + 1));
  // The first window in closed form (the radius is the script's and may be
  // huge): repeated edge pixels outside the row, the row's pixels inside.
  Sum sum[C];
  {
    const int64_t lo = int64_t(x0) - r, hi = int64_t(x0) + r;
    const int64_t left = lo < 0 ? std::min<int64_t>(hi, -1) - lo + 1 : 0;
    const int64_t right = hi >= width ? hi - std::max<int64_t>(lo, width) + 1 : 0;
    const int64_t a = std::max<int64_t>(lo, 0), b = std::min<int64_t>(hi, width - 1);
    for (int c = 0; c < C; ++c) {
      sum[c] = Sum(uint64_t(left) * row[c] + uint64_t(right) * row[size_t(width - 1) * C + c]);
      for (int64_t x = a; x <= b; ++x) sum[c] += row[size_t(x) * C + c];
    }
  }
  // Then slide: one pixel enters on the right, one leaves on the left, both
  // clamped to the row (only near its ends).
  Sum s0 = sum[0], s1 = C > 1 ? sum[1] : 0, s2 = C > 1 ? sum[2] : 0, s3 = C > 1 ? sum[3] : 0;
  auto emit = [&](int32_t i) {
    uint8_t* o = out + size_t(i) * C;
    o[0] = uint8_t((s0 * recip + 0x8000) >> 16);
    if constexpr (C == 4) {
      o[1] = uint8_t((s1 * recip + 0x8000) >> 16);
      o[2] = uint8_t((s2 * recip + 0x8000) >> 16);
      o[3] = uint8_t((s3 * recip + 0x8000) >> 16);
    }
  };
  auto step = [&](const uint8_t* pe, const uint8_t* pl) {
    s0 += Sum(pe[0]) - Sum(pl[0]);
    if constexpr (C == 4) {
      s1 += Sum(pe[1]) - Sum(pl[1]);
      s2 += Sum(pe[2]) - Sum(pl[2]);
      s3 += Sum(pe[3]) - Sum(pl[3]);
    }
  };
  // Steps after pixel i whose entering and leaving pixels both lie inside the
  // row need no clamping: x - r >= 0 and x + r + 1 <= width - 1, x = x0 + i.
  const int64_t inLo = std::max<int64_t>(0, r - x0), inHi = std::min<int64_t>(n - 2, int64_t(width) - 2 - r - x0);
  for (int32_t i = 0;; ++i) {
    emit(i);
    if (i + 1 == n) break;
    const int64_t x = int64_t(x0) + i;
    if (i >= inLo && i <= inHi) {
      const uint8_t* pe = row + size_t(x + r + 1) * C;
      const uint8_t* pl = row + size_t(x - r) * C;
      for (; i < inHi; ++i, pe += C, pl += C) {
        step(pe, pl);
        emit(i + 1);
      }
      step(pe, pl);  // the step after pixel inHi
      continue;
    }
    const int64_t enter = std::min<int64_t>(x + r + 1, width - 1), leave = std::clamp<int64_t>(x - r, 0, width - 1);
    step(row + size_t(std::max<int64_t>(enter, 0)) * C, row + size_t(leave) * C);
  }
}

}  // namespace

void BoxBlurRow(const uint8_t* row, int32_t width, int channels, uint32_t radius, int32_t x0, int32_t n,
                uint8_t* out) {
  if (n <= 0 || width <= 0) return;
  const bool small = radius < (1u << 20);
  if (channels == 4) {
    if (small) BlurRow<4, uint32_t>(row, width, radius, x0, n, out);
    else BlurRow<4, uint64_t>(row, width, radius, x0, n, out);
  } else {
    if (small) BlurRow<1, uint32_t>(row, width, radius, x0, n, out);
    else BlurRow<1, uint64_t>(row, width, radius, x0, n, out);
  }
}

}  // namespace tavok::nx
