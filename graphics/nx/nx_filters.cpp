// In-place colour filters of 32-bit surfaces: grey, tone, negative and
// hue-lightness-saturation, each blended towards its target by the opacity.
#include <algorithm>

#include "graphics/nx/nx_draw_rows.h"
#include "graphics/nx/nx_tables.h"

namespace tavok::nx {

// Takes channels of 0..255 and gives hue 0..359, with lightness and saturation 0..255. For example
// (255, 128, 0) has sum 255, so lightness is 127, saturation 255 and hue 390 - 360 = 30.
void RgbToHls(int r, int g, int b, int& hue, int& lightness, int& saturation) {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b}), sum = mx + mn;
  lightness = sum >> 1;
  // A grey has no hue, and leaving here keeps diff from being a zero divisor below.
  if (mx == mn) {
    hue = saturation = 0;
    return;
  }
  const int diff = mx - mn;
  const int divisor = lightness >= 128 ? 511 - sum : sum;
  saturation = diff * 255 / divisor;
  // The extra 360 in each base keeps the hue positive when the channel difference is negative; the
  // last step takes it off again.
  if (r == mx) hue = 360 + (g - b) * 60 / diff;
  else if (g == mx) hue = 480 + (b - r) * 60 / diff;
  else hue = 600 + (r - g) * 60 / diff;
  if (hue >= 360) hue -= 360;
}

void HlsToRgb(int h, int L, int S, int& r, int& g, int& b) {
  // Multiplying by 32897 and shifting by 23 divides by 255. L = 127 and S = 255 give q = 254 and p
  // = 0, so hue 30 returns (254, 127, 0): a round trip can lose a step to rounding.
  const int64_t q = L < 128 ? (int64_t(L) * (S + 255) * 32897) >> 23 : L + S - (int64_t(L) * S + 127) / 255;
  const int64_t p = 2 * int64_t(L) - q;
  auto ramp = [&](int x) -> int {
    int64_t v;
    // 34953 with a shift of 21 divides by 60, the width of a rising or falling edge.
    if (x < 60) v = p + (((q - p) * x * 34953) >> 21);
    else if (x < 180) v = q;
    else if (x < 240) v = p + (((q - p) * (240 - x) * 34953) >> 21);
    else v = p;
    return int(std::clamp<int64_t>(v, 0, 255));
  };
  r = ramp((h + 120) % 360);
  g = ramp(h);
  b = ramp((h + 240) % 360);
}

int RunFilter32(CNxSurface& d, const NxRect& rect, const NxFilterBlt& f) {
  const uint32_t op = (f.flags & kNxFilterOpacity) ? f.opacity : 255;
  if (op > 255) return 0;
  if (op == 0) return 1;
  const NxRect r = ClipDest(rect, d.GetOriginX(), d.GetOriginY(), d.GetClipRect());
  if (r.IsEmpty()) return 1;
  const uint32_t m = Tables().M[op];
  const uint32_t kind = f.flags & 3;
  // Tone parameters.
  const uint32_t mul[3] = {f.word2 & 0xFFFF, f.word2 >> 16, f.word3 & 0xFFFF};
  // The casts to int16_t make the tone offsets signed: 0xFFF0 means -16.
  const int32_t off[3] = {int16_t(f.word4 & 0xFFFF), int16_t(f.word4 >> 16), int16_t(f.word5 & 0xFFFF)};
  // Hue-lightness-saturation parameters.
  const int32_t hueShift = ((int32_t(f.word2) % 360) + 360) % 360;
  const int64_t satDelta = int32_t(f.word3), lightDelta = int32_t(f.word4);
  const bool colourise = f.word5 != 0;

  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* p = d.Pixel32(r.left, y);
    for (int32_t x = 0; x < r.Width(); ++x) {
      const uint32_t px = p[x];
      const uint32_t c[4] = {px & 0xFF, (px >> 8) & 0xFF, (px >> 16) & 0xFF, px >> 24};
      // Targets start as the pixel itself, so a channel that a filter leaves alone, such as alpha
      // in the negative, survives the blend.
      uint32_t t[4] = {c[0], c[1], c[2], c[3]};
      switch (kind) {
        case kNxFilterGrey: {
          // The weights add up to 256, so white stays 255 after the shift.
          const uint32_t g = (29 * c[0] + 150 * c[1] + 77 * c[2]) >> 8;
          t[0] = t[1] = t[2] = t[3] = g;
          break;
        }
        case kNxFilterTone:
          // A multiplier of 128 means unchanged. With 192 and offset -20, a channel of 100 becomes
          // 150, then 130.
          for (int i = 0; i < 3; ++i) t[i] = uint32_t(std::clamp<int64_t>(int64_t((c[i] * mul[i]) >> 7) + off[i], 0, 255));
          t[3] = 0;
          break;
        case kNxFilterNegative:
          for (int i = 0; i < 3; ++i) t[i] = 255 - c[i];
          break;
        default: {
          int hue, light, sat;
          RgbToHls(int(c[2]), int(c[1]), int(c[0]), hue, light, sat);
          hue = colourise ? hueShift : (hue + hueShift) % 360;
          // The 64-bit sum cannot overflow, however large the delta, before it is clamped.
          sat = int(std::clamp<int64_t>(sat + satDelta, 0, 255));
          light = int(std::clamp<int64_t>(light + lightDelta, 0, 255));
          int rr, gg, bb;
          HlsToRgb(hue, light, sat, rr, gg, bb);
          t[0] = uint32_t(bb);
          t[1] = uint32_t(gg);
          t[2] = uint32_t(rr);
          break;
        }
      }
      uint32_t out = 0;
      for (int i = 0; i < 4; ++i) out |= BlendChannel(c[i], t[i], m) << (8 * i);
      p[x] = out;
    }
  }
  return 1;
}

}  // namespace tavok::nx
