/*
 * Rotates 32-bit images in two ways. RotateNearest looks up one source pixel for each output
 * pixel, while RotateThreeShear takes out a quarter or half turn and then shears rows, columns and
 * rows again, with SkewLine shifting each line by a fractional offset and blending neighbours.
 */
#include "graphics/sprite/extend_rotation.h"

#include <algorithm>
#include <cmath>

namespace tavok {

namespace {
constexpr double kDegree = 0.017453292519943295;
constexpr uint32_t kShearBackground = 0x00FFFFFF;
}  // namespace

BottomUpImage RotateNearest(const BottomUpImage& in, int32_t degrees) {
  double theta = degrees * kDegree;
  int32_t w = in.width, h = in.height;
  int32_t W = int32_t(std::fabs(w * std::cos(theta)) + std::fabs(h * std::sin(theta)));
  int32_t H = int32_t(std::fabs(w * std::sin(theta)) + std::fabs(h * std::cos(theta)));
  // Sine and cosine in units of 1/1024. The two bases below make output pixel (W / 2, H / 2) read
  // input pixel (w / 2, h / 2).
  int32_t c = int32_t(1024 * std::cos(theta));
  int32_t s = int32_t(1024 * std::sin(theta));
  BottomUpImage out(W, H, 0);
  int32_t baseX = 1024 * (w / 2) + s * (H / 2) - c * (W / 2);
  int32_t baseY = 1024 * (h / 2) - c * (H / 2) - s * (W / 2);
  for (int32_t j = 0; j < H; ++j) {
    for (int32_t i = 0; i < W; ++i) {
      // The shift rounds down, so -500 becomes -1 and is rejected below; a division would give 0
      // and let it pass.
      int32_t x = (baseX - s * j + c * i) >> 10;
      int32_t y = (baseY + c * j + s * i) >> 10;
      if (x >= 0 && x < w && y >= 0 && y < h) out.TopDown(i, j) = in.TopDown(x, y);
    }
  }
  return out;
}

void SkewLine(const uint32_t* in, int32_t n, int32_t inStride, uint32_t* out, int32_t length,
              int32_t outStride, double m, uint32_t background) {
  double floorM = std::floor(m);
  int32_t t = int32_t(floorM);
  // The share of each pixel that moves on to the next position, from 1 to 255: an m of 2.25 gives
  // t = 2 and u = 64.
  int32_t u = int32_t((m - floorM) * 255 + 1);
  int32_t carry[4], bg[4];
  for (int ch = 0; ch < 4; ++ch) carry[ch] = bg[ch] = int32_t((background >> (8 * ch)) & 0xFF);
  for (int32_t pos = 0; pos < length; ++pos) out[size_t(pos) * outStride] = background;
  for (int32_t j = 0; j < n; ++j) {
    uint32_t p = in[size_t(j) * inStride];
    uint32_t result = 0;
    for (int ch = 0; ch < 4; ++ch) {
      int32_t pc = int32_t((p >> (8 * ch)) & 0xFF);
      // For pc = 200, u = 64 and a background of 255, left is 240; the first pixel, whose carry is
      // 255, becomes 200 - 240 + 255 = 215, and 240 passes to the next.
      int32_t left = (pc * u + bg[ch] * (255 - u)) >> 8;
      int32_t v = std::clamp(pc - left + carry[ch], 0, 255);
      result |= uint32_t(v) << (8 * ch);
      carry[ch] = left;
    }
    int32_t pos = t + j;
    if (pos >= 0 && pos < length) out[size_t(pos) * outStride] = result;
  }
  // The last carry lands one position past the line, or is dropped if that is outside the output.
  int32_t tail = t + n;
  if (tail >= 0 && tail < length) {
    uint32_t v = 0;
    for (int ch = 0; ch < 4; ++ch) v |= uint32_t(carry[ch]) << (8 * ch);
    out[size_t(tail) * outStride] = v;
  }
}

namespace {

BottomUpImage QuarterTurn(const BottomUpImage& in, double& phi) {
  int32_t w = in.width, h = in.height;
  // An angle of 100 becomes one exact quarter turn and a remaining phi of 10, which keeps the
  // shears small.
  if (phi > 45 && phi <= 135) {
    BottomUpImage out(h, w);
    for (int32_t i = 0; i < h; ++i)
      for (int32_t j = 0; j < w; ++j) out.At(i, w - 1 - j) = in.At(j, i);
    phi -= 90;
    return out;
  }
  if (phi > 135 && phi <= 225) {
    BottomUpImage out(w, h);
    for (int32_t i = 0; i < h; ++i)
      for (int32_t j = 0; j < w; ++j) out.At(w - 1 - j, h - 1 - i) = in.At(j, i);
    phi -= 180;
    return out;
  }
  if (phi > 225 && phi <= 315) {
    BottomUpImage out(h, w);
    for (int32_t i = 0; i < h; ++i)
      for (int32_t j = 0; j < w; ++j) out.At(h - 1 - i, j) = in.At(j, i);
    phi -= 270;
    return out;
  }
  return in;
}

}  // namespace

BottomUpImage RotateThreeShear(const BottomUpImage& src, double phi) {
  BottomUpImage in = QuarterTurn(src, phi);
  int32_t W = in.width, H = in.height;
  double rad = phi * kDegree;
  double T = std::tan(rad / 2), S = std::sin(rad), C = std::cos(rad);

  int32_t W1 = W + int32_t(std::fabs(T) * H + 0.5);
  BottomUpImage first(W1, H);
  for (int32_t i = 0; i < H; ++i) {
    // For a negative T the factor i - H + 0.5 is negative too, so rows still shift right and not
    // out past the left edge.
    double m = T >= 0 ? T * (i + 0.5) : T * (i - H + 0.5);
    SkewLine(&in.At(0, i), W, 1, &first.At(0, i), W1, 1, m, kShearBackground);
  }

  int32_t H2 = int32_t(H * C + W * std::fabs(S) + 0.5) + 1;
  BottomUpImage second(W1, H2);
  double g = S > 0 ? S * (W - 1) : S * (W1 - W);
  for (int32_t k = 0; k < W1; ++k) {
    // The stride of W1 makes SkewLine walk down a column, which needs both images to be W1 wide.
    SkewLine(&first.At(k, 0), H, W1, &second.At(k, 0), H2, W1, g, kShearBackground);
    g -= S;
  }

  int32_t W3 = int32_t(H * std::fabs(S) + W * C) + 1;
  BottomUpImage third(W3, H2);
  double nr = S >= 0 ? -((W - 1) * T * S) : T * ((1 - H2) - S * (W - 1));
  for (int32_t r = 0; r < H2; ++r) {
    SkewLine(&second.At(0, r), W1, 1, &third.At(0, r), W3, 1, nr, kShearBackground);
    nr += T;
  }
  return third;
}

}  // namespace tavok
