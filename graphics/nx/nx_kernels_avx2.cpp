// AVX2 row kernels: eight pixels per vector. Unpacking and packing work inside
// each 128-bit lane, so the pixel order survives the round trip.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_tables.h"

namespace tavok::nx {
namespace {

struct Avx2 {
  using vec = __m256i;
  static constexpr int N = 8;
  static vec load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void store(uint32_t* p, vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static vec zero() { return _mm256_setzero_si256(); }
  static vec set16(int16_t v) { return _mm256_set1_epi16(v); }
  static vec set32(uint32_t v) { return _mm256_set1_epi32(int(v)); }
  static vec lo8(vec v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
  static vec hi8(vec v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
  static vec pack16(vec lo, vec hi) { return _mm256_packus_epi16(lo, hi); }
  static vec add16(vec a, vec b) { return _mm256_add_epi16(a, b); }
  static vec sub16(vec a, vec b) { return _mm256_sub_epi16(a, b); }
  static vec mullo16(vec a, vec b) { return _mm256_mullo_epi16(a, b); }
  static vec shr8(vec a) { return _mm256_srli_epi16(a, 8); }
  static vec shr7(vec a) { return _mm256_srli_epi16(a, 7); }
  static vec shl8(vec a) { return _mm256_slli_epi16(a, 8); }
  template <int K>
  static vec shl32(vec a) { return _mm256_slli_epi32(a, K); }
  static vec or_(vec a, vec b) { return _mm256_or_si256(a, b); }
  static vec andnot(vec a, vec b) { return _mm256_andnot_si256(a, b); }  // ~a & b
  static vec add32(vec a, vec b) { return _mm256_add_epi32(a, b); }
  static vec sub32(vec a, vec b) { return _mm256_sub_epi32(a, b); }
  template <int K>
  static vec shr32(vec a) { return _mm256_srli_epi32(a, K); }
  static vec cmpeq32(vec a, vec b) { return _mm256_cmpeq_epi32(a, b); }
  // Eight 24-bit pixels from one 32-byte load (24 bytes used, so the last
  // load still ends inside the row): words 0-2 and 3-5 of the pixels go to
  // the two lanes, where a byte shuffle spreads each lane's four pixels.
  static int widen24(uint32_t* d, const uint8_t* s, int n) {
    const vec words = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const vec spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                        0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const vec alpha = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; 3 * i + 32 <= 3 * n; i += 8) {
      const vec v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 3 * i));
      store(d + i, _mm256_or_si256(_mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, words), spread), alpha));
    }
    return i;
  }
  using fvec = __m256;
  static fvec toFloat(vec v) { return _mm256_cvtepi32_ps(v); }
  static vec truncToInt(fvec v) { return _mm256_cvttps_epi32(v); }
  static fvec setF(float v) { return _mm256_set1_ps(v); }
  static fvec addF(fvec a, fvec b) { return _mm256_add_ps(a, b); }
  static fvec subF(fvec a, fvec b) { return _mm256_sub_ps(a, b); }
  static fvec mulF(fvec a, fvec b) { return _mm256_mul_ps(a, b); }
  static fvec divF(fvec a, fvec b) { return _mm256_div_ps(a, b); }
  static vec cmpeqF(fvec a, fvec b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_EQ_OQ)); }
  // The first r < 8 pixels (the rest is neither read nor written).
  static constexpr bool kMaskedTail = true;
  static vec firstMask(int r) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(r), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static vec loadFirst(const uint32_t* p, int r) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), firstMask(r));
  }
  // A masked store is slow here; one vector store to the stack and r words
  // copied from it forward cheaply.
  static void storeFirst(uint32_t* p, vec v, int r) {
    alignas(32) uint32_t buf[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(buf), v);
    for (int k = 0; k < r; ++k) p[k] = buf[k];
  }
  static bool allZero(vec v) { return _mm256_testz_si256(v, v); }
  static bool allOnes(vec v) { return _mm256_testc_si256(v, _mm256_set1_epi32(-1)); }
  static vec mullo32(vec a, vec b) { return _mm256_mullo_epi32(a, b); }
  static bool anyAlphaZero(vec v) {
    const vec a = _mm256_and_si256(v, _mm256_set1_epi32(int(0xFF000000u)));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_setzero_si256())) != 0;
  }
  // table[idx] for eight 32-bit indices: 32-bit reads at 2-byte steps, the
  // upper half (the next entry) masked off; the table has a spare entry at its end.
  static vec gather16(const uint16_t* table, vec idx) {
    return _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), idx, 2),
                            _mm256_set1_epi32(0xFFFF));
  }
  static vec min16(vec a, vec b) { return _mm256_min_epi16(a, b); }
  static vec max16(vec a, vec b) { return _mm256_max_epi16(a, b); }
  static vec cmpeq16(vec a, vec b) { return _mm256_cmpeq_epi16(a, b); }
  static vec cmpgt16(vec a, vec b) { return _mm256_cmpgt_epi16(a, b); }
  static vec and_(vec a, vec b) { return _mm256_and_si256(a, b); }
  static vec reverse(vec v) { return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
  static vec adds8(vec a, vec b) { return _mm256_adds_epu8(a, b); }
  static vec subs8(vec a, vec b) { return _mm256_subs_epu8(a, b); }
  static vec alpha32(vec v) { return _mm256_srli_epi32(v, 24); }
  // Each pixel's alpha byte copied to both of its 16-bit lanes (high bytes 0).
  static vec alphaLanes(vec v) {
    return _mm256_shuffle_epi8(v, _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,
                                                   3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1));
  }
  static constexpr int kAllOpaque = 0xFF;
  static int alphaMask(vec v) {
    const vec alpha = _mm256_set1_epi32(int(0xFF000000u));
    if (_mm256_testz_si256(v, alpha)) return 0;
    return _mm256_testc_si256(v, alpha) ? kAllOpaque : 0x100;
  }
  static vec bytes32v(uint64_t v) { return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(v))); }
  static vec bytes32(const uint8_t* p) { return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
  // N bytes from each of two places, and the alphas of two vectors of
  // pixels, as 16-bit lanes in order; and 16-bit lanes back to two vectors of
  // 32-bit lanes.
  static vec bytes16(const uint8_t* p0, const uint8_t* p1) {
    return _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1))));
  }
  static vec alphas16(vec p0, vec p1) {
    // packs works within 128-bit halves: the quarters come out as 0 2 1 3.
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(_mm256_srli_epi32(p0, 24), _mm256_srli_epi32(p1, 24)), 0xD8);
  }
  static void widen16(vec v, vec& lo, vec& hi) {
    lo = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v));
    hi = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1));
  }
  // Lane by lane: pixels 0, 1 (and 4, 5) to the low half, 2, 3 (and 6, 7) to the high half.
  static void spread(vec m32, vec& lo, vec& hi) {
    const vec loMask = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,
                                        0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const vec hiMask = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,
                                        8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    lo = _mm256_shuffle_epi8(m32, loMask);
    hi = _mm256_shuffle_epi8(m32, hiMask);
  }
  // When the 2 x 8 columns lie within 8 pixels of the first one, one load and
  // two in-register permutes replace two gathers (upscaling and mild shrinking).
  static bool window(const uint32_t* row, const int32_t* xi, const int32_t* xn, int32_t limit, vec& a, vec& b) {
    const int32_t base = xi[0];
    if (limit < 0 || base + 7 > limit || xn[7] - base > 7 || xi[7] < base) return false;
    const vec first = _mm256_set1_epi32(base);
    const vec pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
    a = _mm256_permutevar8x32_epi32(pixels, _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xi)), first));
    b = _mm256_permutevar8x32_epi32(pixels, _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xn)), first));
    return true;
  }
  static bool windowOne(const uint32_t* row, const int32_t* cols, int32_t limit, vec& a) {
    const int32_t base = cols[0];
    if (limit < 0 || base + 7 > limit || cols[7] - base > 7 || cols[7] < base) return false;
    const vec pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
    a = _mm256_permutevar8x32_epi32(
        pixels, _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols)), _mm256_set1_epi32(base)));
    return true;
  }
  static constexpr bool kGather = true;
  static constexpr bool kTableLookup = true;
  // A 256-entry byte table as sixteen 16-entry shuffles: 32 bytes are looked
  // up by their low nibble in every shuffle, each result kept where the high
  // nibble selects it.
  struct LookupTable {
    vec part[16];
    explicit LookupTable(const uint8_t* table) {
      for (int h = 0; h < 16; ++h)
        part[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * h)));
    }
    // 32 indices in, four vectors of 8 values in 32-bit lanes out. Returns 0
    // when every value is 0 (the vectors are then not filled), 255 when every
    // value is 255, else -1.
    int Lookup(const uint8_t* index, vec* out) const {
      const vec idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index));
      const vec nibble = _mm256_set1_epi8(0x0F);
      const vec lo = _mm256_and_si256(idx, nibble);
      const vec hi = _mm256_and_si256(_mm256_srli_epi16(idx, 4), nibble);
      vec res = _mm256_setzero_si256();
      for (int h = 0; h < 16; ++h) {
        const vec hit = _mm256_cmpeq_epi8(hi, _mm256_set1_epi8(char(h)));
        res = _mm256_or_si256(res, _mm256_and_si256(hit, _mm256_shuffle_epi8(part[h], lo)));
      }
      if (_mm256_testz_si256(res, res)) return 0;
      const __m128i low = _mm256_castsi256_si128(res), high = _mm256_extracti128_si256(res, 1);
      out[0] = _mm256_cvtepu8_epi32(low);
      out[1] = _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8));
      out[2] = _mm256_cvtepu8_epi32(high);
      out[3] = _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8));
      return _mm256_testc_si256(res, _mm256_set1_epi8(char(0xFF))) ? 255 : -1;
    }
  };
  static vec gather(const uint32_t* base, vec idx) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), idx, 4);
  }
  static vec gather(const uint32_t* base, const int32_t* idx) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx)), 4);
  }
};

}  // namespace
}  // namespace tavok::nx

#include "graphics/nx/nx_kernels_simd.inl"

namespace tavok::nx {

const RowKernels* Avx2Kernels() {
  static const RowKernels table = simd::MakeTable<Avx2>("avx2");
  return &table;
}

}  // namespace tavok::nx
