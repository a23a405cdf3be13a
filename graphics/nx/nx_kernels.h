#pragma once
// Row kernels of the 32-bit blitter. Each instruction set provides one table;
// the scalar table is the reference every other one must equal bit for bit.
// Rows read the source at src[i * sdir] (sdir is 1, or -1 when mirrored).
#include <cstdint>

namespace tavok::nx {

struct RowKernels {
  const char* name;
  // Blend mode k with the constant multiplier of alpha a (0..255).
  void (*opacityRow[7])(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t a);
  // a = P[opacity][source alpha]; the multiplier comes from the thresholded
  // table when `thresholded`.
  void (*alphaRow[7])(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t opacity, int thresholded);
  // The colour (all four channels) with a = colour alpha.
  void (*fillRow[7])(uint32_t* d, int n, uint32_t colour);
  // The colour with a = P[colour alpha][coverage byte].
  void (*coverageRow[7])(uint32_t* d, const uint8_t* c, int n, int cdir, uint32_t colour);
  // Rule transition (mode 0): a = T[rule byte], with srcAlpha a = P[T[rule]][source alpha].
  void (*ruleRow)(uint32_t* d, const uint32_t* s, const uint8_t* rule, int n, int sdir, const uint8_t* table,
                  int srcAlpha);
  // Bilinear samples: out[i] mixes r0/r1 at columns xi[i] and xn[i] with the
  // horizontal weight fx[i] and the vertical weight fy (8-bit each). With
  // `repair`, colours of fully transparent samples are taken from their
  // neighbours first.
  void (*smoothRow)(uint32_t* out, const uint32_t* r0, const uint32_t* r1, const int32_t* xi, const int32_t* xn,
                    const uint8_t* fx, int n, uint32_t fy, int repair);
  // The same mix in two separable passes (no repair): horizontal along one
  // source row, then vertical between two such rows. hlerp + vlerp = smoothRow.
  void (*hlerpRow)(uint32_t* out, const uint32_t* r, const int32_t* xi, const int32_t* xn, const uint8_t* fx, int n);
  void (*vlerpRow)(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int n, uint32_t fy);
  // Nearest sampling: out[i] = row[cols[i]].
  void (*gatherRow)(uint32_t* out, const uint32_t* row, const int32_t* cols, int n);
  // Destination-alpha compositing (OntoDestAlpha in nx_tables.h, normal blend):
  // source pixels with a = P[opacity][source alpha] when srcAlpha, else a = opacity;
  void (*destAlphaRow)(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t opacity, int srcAlpha);
  // the colour with a = colour alpha;
  void (*colourDestRow)(uint32_t* d, int n, uint32_t colour);
  // the colour with a = P[colour alpha][coverage byte] (the text drawers' blit).
  void (*coverageDestRow)(uint32_t* d, const uint8_t* c, int n, int cdir, uint32_t colour);
  // Every pixel set to the word (plain fills).
  void (*storeRow)(uint32_t* d, int n, uint32_t colour);
  // Four coverageDestRow passes of one colour in order, through the coverage
  // rows c[0..3], for a row whose every pixel already has the colour's RGB or
  // is transparent: then the RGB becomes the colour's and the alpha the union
  // with each pass in turn (a text outline). Returns false, writing nothing,
  // when a pixel has another colour.
  bool (*coverageUnionRow)(uint32_t* d, const uint8_t* const* c, int n, uint32_t colour);
  // 24-bit pixels (blue, green, red) to 32-bit ones with alpha 255; reads
  // s[0, 3n) only. Pixels go in ascending order, each read before anything
  // at or above it is written, so a row may be widened in place from a copy
  // placed higher in the same buffer: s - d >= n + 16 bytes is enough.
  void (*widen24Row)(uint32_t* d, const uint8_t* s, int n);
};

const RowKernels& ScalarKernels();
const RowKernels* Sse2Kernels();  // nullptr when not compiled in
const RowKernels* Avx2Kernels();
const RowKernels* Avx512Kernels();  // AVX-512 BW

// The table in use: chosen once from the CPU and OS (AVX-512 BW, else AVX2,
// else SSE2, else scalar); TAVOK_BLIT=scalar|sse2|avx2|avx512 forces a path
// (never one the machine lacks).
const RowKernels& ActiveKernels();
// The choice itself: the best table the CPU runs, unless `forced` names one it
// runs ("scalar", "sse2", "avx2", "avx512"); anything else is ignored with a warning.
const RowKernels& ChooseKernels(const char* forced);
// True when the CPU has AVX-512 F and BW and the OS saves their registers.
bool CpuRunsAvx512();
// Tests and benchmarks switch tables explicitly; nullptr returns to the default.
void SetActiveKernels(const RowKernels* kernels);

// Transparent-edge repair of one 2x2 neighbourhood (shared by all tables).
// Internal linkage on purpose: each instruction-set file keeps its own copy,
// so the linker can never hand the scalar code one compiled for AVX2.
static inline void RepairTransparent(uint32_t& p00, uint32_t& p01, uint32_t& p10, uint32_t& p11) {
  auto fixPair = [](uint32_t& a, uint32_t& b) {
    const bool ta = (a >> 24) == 0, tb = (b >> 24) == 0;
    if (ta && !tb) a = b & 0x00FFFFFFu;
    else if (tb && !ta) b = a & 0x00FFFFFFu;
    return ta && tb;
  };
  const bool topClear = fixPair(p00, p01);
  const bool bottomClear = fixPair(p10, p11);
  if (topClear && !bottomClear) { p00 = p10 & 0x00FFFFFFu; p01 = p11 & 0x00FFFFFFu; }
  else if (bottomClear && !topClear) { p10 = p00 & 0x00FFFFFFu; p11 = p01 & 0x00FFFFFFu; }
}

}  // namespace tavok::nx
