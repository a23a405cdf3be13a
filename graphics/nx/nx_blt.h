#pragma once
// Parameter records of every blit, fill and filter, and their flag bits.
#include <cstdint>

namespace tavok {

class CNxSurface;

// Blend modes (low three bits of NxBlt::flags).
inline constexpr uint32_t kNxBlendNormal = 0, kNxBlendAdd = 1, kNxBlendSubtract = 2, kNxBlendMultiply = 3,
                          kNxBlendScreen = 4, kNxBlendLighten = 5, kNxBlendDarken = 6;

inline constexpr uint32_t kNxBltBlendMask = 0x7;
inline constexpr uint32_t kNxBltOpacity = 0x10;          // the opacity word is used
inline constexpr uint32_t kNxBltDestAlpha = 0x20;        // destination alpha carries transparency
inline constexpr uint32_t kNxBltColourFill = 0xC0;       // both bits: the colour word is the source
inline constexpr uint32_t kNxBltMask = 0x200;            // masked copy / masked fill
inline constexpr uint32_t kNxBltSrcAlpha = 0x800;        // source alpha (or 8-bit coverage) weights the blend
inline constexpr uint32_t kNxBltRule = 0x1000;           // rule-image transition
inline constexpr uint32_t kNxBltSmooth = 0x2000;         // bilinear stretching
inline constexpr uint32_t kNxBltMirror = 0x4000;         // mirror the source horizontally
inline constexpr uint32_t kNxBltFlip = 0x8000;           // flip the source vertically
inline constexpr uint32_t kNxBltAlwaysBlend = 0x10000;   // never reduce to a plain copy or fill
inline constexpr uint32_t kNxBltBlur = 0x20000;          // horizontal box blur of the source
inline constexpr uint32_t kNxBltSmoothNoRepair = 0x40000;  // smooth + source alpha: no edge repair, thresholded multiplier
inline constexpr uint32_t kNxBltDynamic = 0x80000000u;   // use the destination's dynamic drawer

// The nine-word record of a blit. A caller may pass none, meaning a plain copy.
struct NxBlt {
  uint32_t flags = 0;
  uint32_t mask = 0;       // channel mask for masked copy and fill
  uint32_t colour = 0;     // 0xAARRGGBB, or the rule phase 0..512 with kNxBltRule
  uint32_t vague = 0;      // rule: soft-edge width in rule levels, 0..511
  int32_t ruleX = 0;       // rule: offset of the rule image from the source rectangle
  int32_t ruleY = 0;
  const CNxSurface* rule = nullptr;  // rule: an 8-bit surface, or none
  uint32_t blurRadius = 0;  // horizontal blur radius (kNxBltBlur), 0 = none
  uint32_t opacity = 255;   // 0..255, used with kNxBltOpacity
};

inline constexpr uint32_t kNxFilterGrey = 0;
inline constexpr uint32_t kNxFilterHls = 1;
inline constexpr uint32_t kNxFilterTone = 2;
inline constexpr uint32_t kNxFilterNegative = 3;
constexpr uint32_t kNxFilterOpacity = 0x80000000u;

// The six-word record of an in-place filter.
struct NxFilterBlt {
  uint32_t flags = 0;     // bits 0-1 kind; bit 31: opacity word used
  uint32_t opacity = 255;
  uint32_t word2 = 0, word3 = 0, word4 = 0, word5 = 0;

  // Tone: unsigned multipliers (x/128) and signed offsets per colour channel.
  static NxFilterBlt Tone(uint16_t mulB, uint16_t mulG, uint16_t mulR, int16_t offB, int16_t offG, int16_t offR) {
    NxFilterBlt f;
    f.flags = kNxFilterTone;
    f.word2 = uint32_t(mulB) | (uint32_t(mulG) << 16);
    f.word3 = mulR;
    f.word4 = uint32_t(uint16_t(offB)) | (uint32_t(uint16_t(offG)) << 16);
    f.word5 = uint16_t(offR);
    return f;
  }
  // Hue-lightness-saturation: hue in degrees, deltas, colourise flag.
  static NxFilterBlt Hls(int32_t hue, int32_t saturation, int32_t lightness, bool colourise) {
    NxFilterBlt f;
    f.flags = kNxFilterHls;
    f.word2 = uint32_t(hue);
    f.word3 = uint32_t(saturation);
    f.word4 = uint32_t(lightness);
    f.word5 = colourise ? 1 : 0;
    return f;
  }
};

}  // namespace tavok
