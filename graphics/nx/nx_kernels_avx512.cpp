// AVX-512 (BW) row kernels: sixteen pixels per vector. Byte and word
// unpacking, packing and shuffles work inside each 128-bit lane, as with AVX2,
// so the pixel order survives the round trip. Comparisons give mask registers;
// the shared template wants lanes of all ones, so they are widened back.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_tables.h"

namespace tavok::nx {
namespace {

struct Avx512 {
  using vec = __m512i;
  static constexpr int N = 16;
  static vec load(const uint32_t* p) { return _mm512_loadu_si512(p); }
  static void store(uint32_t* p, vec v) { _mm512_storeu_si512(p, v); }
  static vec zero() { return _mm512_setzero_si512(); }
  static vec set16(int16_t v) { return _mm512_set1_epi16(v); }
  static vec set32(uint32_t v) { return _mm512_set1_epi32(int(v)); }
  static vec lo8(vec v) { return _mm512_unpacklo_epi8(v, _mm512_setzero_si512()); }
  static vec hi8(vec v) { return _mm512_unpackhi_epi8(v, _mm512_setzero_si512()); }
  static vec pack16(vec lo, vec hi) { return _mm512_packus_epi16(lo, hi); }
  static vec add16(vec a, vec b) { return _mm512_add_epi16(a, b); }
  static vec sub16(vec a, vec b) { return _mm512_sub_epi16(a, b); }
  static vec mullo16(vec a, vec b) { return _mm512_mullo_epi16(a, b); }
  static vec shr8(vec a) { return _mm512_srli_epi16(a, 8); }
  static vec shr7(vec a) { return _mm512_srli_epi16(a, 7); }
  static vec shl8(vec a) { return _mm512_slli_epi16(a, 8); }
  template <int K>
  static vec shl32(vec a) { return _mm512_slli_epi32(a, K); }
  static vec or_(vec a, vec b) { return _mm512_or_si512(a, b); }
  static vec andnot(vec a, vec b) { return _mm512_andnot_si512(a, b); }  // ~a & b
  static vec add32(vec a, vec b) { return _mm512_add_epi32(a, b); }
  static vec sub32(vec a, vec b) { return _mm512_sub_epi32(a, b); }
  template <int K>
  static vec shr32(vec a) { return _mm512_srli_epi32(a, K); }
  static vec ones32(__mmask16 k) { return _mm512_maskz_mov_epi32(k, _mm512_set1_epi32(-1)); }
  static vec ones16(__mmask32 k) { return _mm512_maskz_mov_epi16(k, _mm512_set1_epi32(-1)); }
  static vec cmpeq32(vec a, vec b) { return ones32(_mm512_cmpeq_epi32_mask(a, b)); }
  // Sixteen 24-bit pixels from one 64-byte load (48 bytes used, so the last
  // load still ends inside the row): each lane takes the four words holding
  // its four pixels, and a byte shuffle spreads them.
  static int widen24(uint32_t* d, const uint8_t* s, int n) {
    const vec words = _mm512_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12);
    const vec spread = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
    const vec alpha = _mm512_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; 3 * i + 64 <= 3 * n; i += 16) {
      const vec v = _mm512_loadu_si512(s + 3 * i);
      store(d + i, _mm512_or_si512(_mm512_shuffle_epi8(_mm512_permutexvar_epi32(words, v), spread), alpha));
    }
    return i;
  }
  using fvec = __m512;
  static fvec toFloat(vec v) { return _mm512_cvtepi32_ps(v); }
  static vec truncToInt(fvec v) { return _mm512_cvttps_epi32(v); }
  static fvec setF(float v) { return _mm512_set1_ps(v); }
  static fvec addF(fvec a, fvec b) { return _mm512_add_ps(a, b); }
  static fvec subF(fvec a, fvec b) { return _mm512_sub_ps(a, b); }
  static fvec mulF(fvec a, fvec b) { return _mm512_mul_ps(a, b); }
  static fvec divF(fvec a, fvec b) { return _mm512_div_ps(a, b); }
  static vec cmpeqF(fvec a, fvec b) { return ones32(_mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ)); }
  // The first r < 16 pixels: masked moves neither read nor write the rest
  // (and are cheap here, unlike AVX2's).
  static constexpr bool kMaskedTail = true;
  static __mmask16 firstMask(int r) { return __mmask16((1u << r) - 1u); }
  static vec loadFirst(const uint32_t* p, int r) { return _mm512_maskz_loadu_epi32(firstMask(r), p); }
  static void storeFirst(uint32_t* p, vec v, int r) { _mm512_mask_storeu_epi32(p, firstMask(r), v); }
  static bool allZero(vec v) { return _mm512_test_epi32_mask(v, v) == 0; }
  static bool allOnes(vec v) { return _mm512_cmpneq_epi32_mask(v, _mm512_set1_epi32(-1)) == 0; }
  static vec mullo32(vec a, vec b) { return _mm512_mullo_epi32(a, b); }
  static bool anyAlphaZero(vec v) { return _mm512_testn_epi32_mask(v, _mm512_set1_epi32(int(0xFF000000u))) != 0; }
  // table[idx] for sixteen 32-bit indices: 32-bit reads at 2-byte steps, the
  // upper half (the next entry) masked off; the table has a spare entry at its end.
  static vec gather16(const uint16_t* table, vec idx) {
    return _mm512_and_si512(_mm512_i32gather_epi32(idx, table, 2), _mm512_set1_epi32(0xFFFF));
  }
  static vec min16(vec a, vec b) { return _mm512_min_epi16(a, b); }
  static vec max16(vec a, vec b) { return _mm512_max_epi16(a, b); }
  static vec cmpeq16(vec a, vec b) { return ones16(_mm512_cmpeq_epi16_mask(a, b)); }
  static vec cmpgt16(vec a, vec b) { return ones16(_mm512_cmpgt_epi16_mask(a, b)); }
  static vec and_(vec a, vec b) { return _mm512_and_si512(a, b); }
  static vec reverse(vec v) {
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), v);
  }
  static vec adds8(vec a, vec b) { return _mm512_adds_epu8(a, b); }
  static vec subs8(vec a, vec b) { return _mm512_subs_epu8(a, b); }
  static vec alpha32(vec v) { return _mm512_srli_epi32(v, 24); }
  // One 16-byte shuffle pattern repeated in every 128-bit lane.
  static vec lanes(__m128i pattern) { return _mm512_broadcast_i32x4(pattern); }
  // Each pixel's alpha byte copied to both of its 16-bit lanes (high bytes 0).
  static vec alphaLanes(vec v) {
    return _mm512_shuffle_epi8(v, lanes(_mm_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1)));
  }
  static constexpr int kAllOpaque = 0xFFFF;
  static int alphaMask(vec v) {
    const vec alpha = _mm512_set1_epi32(int(0xFF000000u));
    const vec a = _mm512_and_si512(v, alpha);
    if (_mm512_test_epi32_mask(a, a) == 0) return 0;
    return _mm512_cmpeq_epi32_mask(a, alpha) == 0xFFFF ? kAllOpaque : 0x10000;
  }
  // Only N <= 8 uses the register form; sixteen bytes come from memory.
  static vec bytes32v(uint64_t v) { return _mm512_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(v))); }
  static vec bytes32(const uint8_t* p) { return _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
  // N bytes from each of two places, and the alphas of two vectors of
  // pixels, as 16-bit lanes in order; and 16-bit lanes back to two vectors of
  // 32-bit lanes.
  static vec bytes16(const uint8_t* p0, const uint8_t* p1) {
    const __m256i both = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1)), 1);
    return _mm512_cvtepu8_epi16(both);
  }
  static vec alphas16(vec p0, vec p1) {
    const __m256i lo = _mm512_cvtepi32_epi16(_mm512_srli_epi32(p0, 24));
    const __m256i hi = _mm512_cvtepi32_epi16(_mm512_srli_epi32(p1, 24));
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
  }
  static void widen16(vec v, vec& lo, vec& hi) {
    lo = _mm512_cvtepu16_epi32(_mm512_castsi512_si256(v));
    hi = _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(v, 1));
  }
  // Lane by lane: pixels 0, 1 of each lane to the low half, 2, 3 to the high half.
  static void spread(vec m32, vec& lo, vec& hi) {
    lo = _mm512_shuffle_epi8(m32, lanes(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
    hi = _mm512_shuffle_epi8(m32, lanes(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
  }
  static vec loadIdx(const int32_t* p) { return _mm512_loadu_si512(p); }
  // When the 2 x 16 columns lie within 16 pixels of the first one, one load
  // and two in-register permutes replace two gathers.
  static bool window(const uint32_t* row, const int32_t* xi, const int32_t* xn, int32_t limit, vec& a, vec& b) {
    const int32_t base = xi[0];
    if (limit < 0 || base + 15 > limit || xn[15] - base > 15 || xi[15] < base) return false;
    const vec first = _mm512_set1_epi32(base);
    const vec pixels = _mm512_loadu_si512(row + base);
    a = _mm512_permutexvar_epi32(_mm512_sub_epi32(loadIdx(xi), first), pixels);
    b = _mm512_permutexvar_epi32(_mm512_sub_epi32(loadIdx(xn), first), pixels);
    return true;
  }
  static bool windowOne(const uint32_t* row, const int32_t* cols, int32_t limit, vec& a) {
    const int32_t base = cols[0];
    if (limit < 0 || base + 15 > limit || cols[15] - base > 15 || cols[15] < base) return false;
    const vec pixels = _mm512_loadu_si512(row + base);
    a = _mm512_permutexvar_epi32(_mm512_sub_epi32(loadIdx(cols), _mm512_set1_epi32(base)), pixels);
    return true;
  }
  static constexpr bool kGather = true;
  static constexpr bool kTableLookup = true;
  // A 256-entry byte table as sixteen 16-entry shuffles: 64 bytes are looked
  // up by their low nibble in every shuffle, each result merged where the
  // high nibble selects it.
  struct LookupTable {
    vec part[16];
    explicit LookupTable(const uint8_t* table) {
      for (int h = 0; h < 16; ++h) part[h] = lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * h)));
    }
    // 64 indices in, four vectors of 16 values in 32-bit lanes out. Returns 0
    // when every value is 0 (the vectors are then not filled), 255 when every
    // value is 255, else -1.
    int Lookup(const uint8_t* index, vec* out) const {
      const vec idx = _mm512_loadu_si512(index);
      const vec nibble = _mm512_set1_epi8(0x0F);
      const vec lo = _mm512_and_si512(idx, nibble);
      const vec hi = _mm512_and_si512(_mm512_srli_epi16(idx, 4), nibble);
      vec res = _mm512_setzero_si512();
      for (int h = 0; h < 16; ++h)
        res = _mm512_mask_shuffle_epi8(res, _mm512_cmpeq_epi8_mask(hi, _mm512_set1_epi8(char(h))), part[h], lo);
      if (_mm512_test_epi8_mask(res, res) == 0) return 0;
      out[0] = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(res, 0));
      out[1] = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(res, 1));
      out[2] = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(res, 2));
      out[3] = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(res, 3));
      return _mm512_cmpneq_epi8_mask(res, _mm512_set1_epi8(char(0xFF))) == 0 ? 255 : -1;
    }
  };
  static vec gather(const uint32_t* base, vec idx) { return _mm512_i32gather_epi32(idx, base, 4); }
  static vec gather(const uint32_t* base, const int32_t* idx) { return gather(base, loadIdx(idx)); }
};

}  // namespace
}  // namespace tavok::nx

#include "graphics/nx/nx_kernels_simd.inl"

namespace tavok::nx {

const RowKernels* Avx512Kernels() {
  static const RowKernels table = simd::MakeTable<Avx512>("avx512");
  return &table;
}

}  // namespace tavok::nx
