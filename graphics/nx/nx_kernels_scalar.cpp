// Reference row kernels: the per-channel arithmetic written out plainly.
#include <algorithm>
#include <cstring>

#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_tables.h"

namespace tavok::nx {
namespace {

// Blends, fills, scales and widens pixel rows one pixel and one byte channel at a time. The
// blending rows turn opacity, source alpha or coverage into a weight through the shared tables,
// then pass each pixel to Pixel, which runs Channel on its four bytes; the destination-alpha rows
// hand their opacity to OntoDestAlpha instead. Nothing is kept between calls, and callers reach
// the functions through the kScalar table.
template <int Mode>
inline uint32_t Channel(uint32_t s, uint32_t d, uint32_t m) {
  switch (Mode) {
    case 0: return BlendChannel(d, s, m);
    case 1: return std::min<uint32_t>(255, d + ((s * m) >> 8));
    // Signed arithmetic lets the result drop below zero before the clamp: d=30, s=100, m=128 gives
    // 30 - 50 = -20, stored as 0.
    case 2: { int32_t v = int32_t(d) - int32_t((s * m) >> 8); return uint32_t(std::max(0, v)); }
    // Adding x >> 7 makes up for dividing by 256: 255 * 255 >> 8 is 254, and 254 + 1 restores 255,
    // so white times white stays white.
    case 3: { uint32_t x = (s * d) >> 8; return BlendChannel(d, x + (x >> 7), m); }
    case 4: { uint32_t x = ((255 - s) * (255 - d)) >> 8; return BlendChannel(d, 255 - (x + (x >> 7)), m); }
    case 5: return BlendChannel(d, std::max(s, d), m);
    default: return BlendChannel(d, std::min(s, d), m);
  }
}

template <int Mode>
inline uint32_t Pixel(uint32_t s, uint32_t d, uint32_t m) {
  uint32_t out = 0;
  // The alpha byte goes through the same formula as the colours. Each result must fit in 8 bits,
  // or it would spill into the next channel.
  for (int sh = 0; sh < 32; sh += 8) out |= Channel<Mode>((s >> sh) & 0xFF, (d >> sh) & 0xFF, m) << sh;
  return out;
}

template <int Mode>
void OpacityRow(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t a) {
  const uint32_t m = Tables().M[a];
  // With sdir -1 the source is read backwards, so s must point at the pixel meant for d[0].
  for (int i = 0; i < n; ++i) d[i] = Pixel<Mode>(s[i * sdir], d[i], m);
}

template <int Mode>
void AlphaRow(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t opacity, int thresholded) {
  const BlendTables& t = Tables();
  const uint16_t* mt = thresholded ? t.Mt : t.M;
  for (int i = 0; i < n; ++i) {
    uint32_t sp = s[i * sdir];
    // Opacity and source alpha are combined first, and only that product is turned into a weight.
    d[i] = Pixel<Mode>(sp, d[i], mt[t.P[opacity][sp >> 24]]);
  }
}

template <int Mode>
void FillRow(uint32_t* d, int n, uint32_t colour) {
  const uint32_t m = Tables().M[colour >> 24];
  for (int i = 0; i < n; ++i) d[i] = Pixel<Mode>(colour, d[i], m);
}

template <int Mode>
void CoverageRow(uint32_t* d, const uint8_t* c, int n, int cdir, uint32_t colour) {
  const BlendTables& t = Tables();
  const uint8_t* p = t.P[colour >> 24];
  for (int i = 0; i < n; ++i) d[i] = Pixel<Mode>(colour, d[i], t.M[p[c[i * cdir]]]);
}

void RuleRow(uint32_t* d, const uint32_t* s, const uint8_t* rule, int n, int sdir, const uint8_t* table,
             int srcAlpha) {
  const BlendTables& t = Tables();
  for (int i = 0; i < n; ++i) {
    uint32_t sp = s[i * sdir];
    // The rule row is stepped with sdir too, so it mirrors together with the source.
    uint32_t a = table[rule[i * sdir]];
    if (srcAlpha) a = t.P[a][sp >> 24];
    d[i] = Pixel<0>(sp, d[i], t.M[a]);
  }
}

void SmoothRow(uint32_t* out, const uint32_t* r0, const uint32_t* r1, const int32_t* xi, const int32_t* xn,
               const uint8_t* fx, int n, uint32_t fy, int repair) {
  for (int i = 0; i < n; ++i) {
    uint32_t p00 = r0[xi[i]], p01 = r0[xn[i]], p10 = r1[xi[i]], p11 = r1[xn[i]];
    // Repair needs all four neighbours before any blending, and it works on local copies, so the
    // source rows stay unchanged.
    if (repair) RepairTransparent(p00, p01, p10, p11);
    uint32_t v = 0;
    for (int sh = 0; sh < 32; sh += 8) {
      uint32_t top = BlendChannel((p00 >> sh) & 0xFF, (p01 >> sh) & 0xFF, fx[i]);
      uint32_t bottom = BlendChannel((p10 >> sh) & 0xFF, (p11 >> sh) & 0xFF, fx[i]);
      // Across first, then down: HlerpRow on both rows followed by VlerpRow takes the same steps
      // when repair is off.
      v |= BlendChannel(top, bottom, fy) << sh;
    }
    out[i] = v;
  }
}

void HlerpRow(uint32_t* out, const uint32_t* r, const int32_t* xi, const int32_t* xn, const uint8_t* fx, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t a = r[xi[i]], b = r[xn[i]];
    uint32_t v = 0;
    for (int sh = 0; sh < 32; sh += 8) v |= BlendChannel((a >> sh) & 0xFF, (b >> sh) & 0xFF, fx[i]) << sh;
    out[i] = v;
  }
}

void VlerpRow(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int n, uint32_t fy) {
  for (int i = 0; i < n; ++i) {
    uint32_t v = 0;
    for (int sh = 0; sh < 32; sh += 8) v |= BlendChannel((top[i] >> sh) & 0xFF, (bottom[i] >> sh) & 0xFF, fy) << sh;
    out[i] = v;
  }
}

// The __restrict qualifiers require that out overlaps neither row nor cols. Columns may repeat or
// run in any order, but are not range-checked.
void GatherRow(uint32_t* __restrict out, const uint32_t* __restrict row, const int32_t* __restrict cols, int n) {
  for (int i = 0; i < n; ++i) out[i] = row[cols[i]];
}

void DestAlphaRow(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t opacity, int srcAlpha) {
  const BlendTables& t = Tables();
  const uint8_t* p = t.P[opacity];
  for (int i = 0; i < n; ++i) {
    const uint32_t sv = s[i * sdir];
    // Without srcAlpha, the row opacity alone is passed on.
    d[i] = OntoDestAlpha(t, sv, d[i], srcAlpha ? p[sv >> 24] : opacity);
  }
}

void ColourDestRow(uint32_t* d, int n, uint32_t colour) {
  const BlendTables& t = Tables();
  for (int i = 0; i < n; ++i) d[i] = OntoDestAlpha(t, colour, d[i], colour >> 24);
}

void CoverageDestRow(uint32_t* d, const uint8_t* c, int n, int cdir, uint32_t colour) {
  const BlendTables& t = Tables();
  const uint8_t* p = t.P[colour >> 24];
  for (int i = 0; i < n; ++i) d[i] = OntoDestAlpha(t, colour, d[i], p[c[i * cdir]]);
}

void StoreRow(uint32_t* d, int n, uint32_t colour) { std::fill_n(d, n, colour); }

bool CoverageUnionRow(uint32_t* d, const uint8_t* const* c, int n, uint32_t colour) {
  const uint32_t rgb = colour & 0x00FFFFFFu;
  // The whole row is checked before anything is written, so a false return leaves d untouched.
  // Pixels with alpha 0 pass whatever their colour bits hold.
  for (int i = 0; i < n; ++i)
    if ((d[i] >> 24) != 0 && (d[i] & 0x00FFFFFFu) != rgb) return false;
  const BlendTables& t = Tables();
  const uint8_t* p = t.P[colour >> 24];
  for (int i = 0; i < n; ++i) {
    uint32_t a = d[i] >> 24;
    // The four coverage samples, each scaled by the colour's alpha, are folded one after another
    // into the existing alpha.
    for (int k = 0; k < 4; ++k) a = t.U[a][p[c[k][i]]];
    d[i] = rgb | a << 24;
  }
  return true;
}

// One 4-byte read a pixel (its fourth byte is the next pixel's, or past the
// row for the last one, which reads its own three bytes only).
void Widen24Row(uint32_t* d, const uint8_t* s, int n) {
  int x = 0;
  // For n=3 this loop reads bytes 0-3 and 3-6; a third such read would touch byte 9, past the row.
  for (; x + 1 < n; ++x) {
    uint32_t v;
    std::memcpy(&v, s + 3 * x, 4);
    d[x] = v | 0xFF000000u;
  }
  for (; x < n; ++x) d[x] = 0xFF000000u | (uint32_t(s[3 * x + 2]) << 16) | (uint32_t(s[3 * x + 1]) << 8) | s[3 * x];
}

// Entries are positional: each array index must equal the Mode that Channel switches on, and the
// rows must follow the field order of RowKernels.
const RowKernels kScalar = {
    "scalar",
    {OpacityRow<0>, OpacityRow<1>, OpacityRow<2>, OpacityRow<3>, OpacityRow<4>, OpacityRow<5>, OpacityRow<6>},
    {AlphaRow<0>, AlphaRow<1>, AlphaRow<2>, AlphaRow<3>, AlphaRow<4>, AlphaRow<5>, AlphaRow<6>},
    {FillRow<0>, FillRow<1>, FillRow<2>, FillRow<3>, FillRow<4>, FillRow<5>, FillRow<6>},
    {CoverageRow<0>, CoverageRow<1>, CoverageRow<2>, CoverageRow<3>, CoverageRow<4>, CoverageRow<5>,
     CoverageRow<6>},
    RuleRow,
    SmoothRow,
    HlerpRow,
    VlerpRow,
    GatherRow,
    DestAlphaRow,
    ColourDestRow,
    CoverageDestRow,
    StoreRow,
    CoverageUnionRow,
    Widen24Row,
};

}  // namespace

// Returns a reference, so ChooseKernels has a fallback when every SIMD pointer is null.
const RowKernels& ScalarKernels() { return kScalar; }

}  // namespace tavok::nx
