// SSE2 row kernels: four pixels per vector, two per 16-bit-lane half.
#include <emmintrin.h>

#include <cstring>

#include <algorithm>

#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_tables.h"

namespace tavok::nx {
namespace {

struct Sse2 {
  using vec = __m128i;
  static constexpr int N = 4;
  static vec load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(uint32_t* p, vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static vec zero() { return _mm_setzero_si128(); }
  static vec set16(int16_t v) { return _mm_set1_epi16(v); }
  static vec set32(uint32_t v) { return _mm_set1_epi32(int(v)); }
  static vec lo8(vec v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
  static vec hi8(vec v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
  static vec pack16(vec lo, vec hi) { return _mm_packus_epi16(lo, hi); }
  static vec add16(vec a, vec b) { return _mm_add_epi16(a, b); }
  static vec sub16(vec a, vec b) { return _mm_sub_epi16(a, b); }
  static vec mullo16(vec a, vec b) { return _mm_mullo_epi16(a, b); }
  static vec shr8(vec a) { return _mm_srli_epi16(a, 8); }
  static vec shr7(vec a) { return _mm_srli_epi16(a, 7); }
  static vec shl8(vec a) { return _mm_slli_epi16(a, 8); }
  template <int K>
  static vec shl32(vec a) { return _mm_slli_epi32(a, K); }
  static vec or_(vec a, vec b) { return _mm_or_si128(a, b); }
  static vec andnot(vec a, vec b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static vec add32(vec a, vec b) { return _mm_add_epi32(a, b); }
  static vec sub32(vec a, vec b) { return _mm_sub_epi32(a, b); }
  template <int K>
  static vec shr32(vec a) { return _mm_srli_epi32(a, K); }
  static vec cmpeq32(vec a, vec b) { return _mm_cmpeq_epi32(a, b); }
  // SSE2 has no byte shuffle: 24-bit rows stay with the scalar loop.
  static int widen24(uint32_t*, const uint8_t*, int) { return 0; }
  // Single-precision lanes (the exact share of destination-alpha compositing).
  using fvec = __m128;
  static fvec toFloat(vec v) { return _mm_cvtepi32_ps(v); }
  static vec truncToInt(fvec v) { return _mm_cvttps_epi32(v); }
  static fvec setF(float v) { return _mm_set1_ps(v); }
  static fvec addF(fvec a, fvec b) { return _mm_add_ps(a, b); }
  static fvec subF(fvec a, fvec b) { return _mm_sub_ps(a, b); }
  static fvec mulF(fvec a, fvec b) { return _mm_mul_ps(a, b); }
  static fvec divF(fvec a, fvec b) { return _mm_div_ps(a, b); }
  static vec cmpeqF(fvec a, fvec b) { return _mm_castps_si128(_mm_cmpeq_ps(a, b)); }
  // Tails shorter than a vector go to the scalar reference.
  static constexpr bool kMaskedTail = false;
  static vec loadFirst(const uint32_t*, int) { return _mm_setzero_si128(); }
  static void storeFirst(uint32_t*, vec, int) {}
  static bool allZero(vec v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF; }
  static bool allOnes(vec v) { return _mm_movemask_epi8(v) == 0xFFFF; }  // v: lanes of 0 or all ones
  // Low 32 bits of the lane products (SSE2 has only the even-lane 64-bit product).
  static vec mullo32(vec a, vec b) {
    const vec even = _mm_mul_epu32(a, b);
    const vec odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
  }
  static bool anyAlphaZero(vec v) {
    const vec a = _mm_and_si128(v, _mm_set1_epi32(int(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) != 0;
  }
  // table[idx] for four 32-bit indices (no gather instruction here).
  static vec gather16(const uint16_t* table, vec idx) {
    alignas(16) uint32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), idx);
    return _mm_setr_epi32(table[i[0]], table[i[1]], table[i[2]], table[i[3]]);
  }
  static vec min16(vec a, vec b) { return _mm_min_epi16(a, b); }
  static vec max16(vec a, vec b) { return _mm_max_epi16(a, b); }
  static vec cmpeq16(vec a, vec b) { return _mm_cmpeq_epi16(a, b); }
  static vec cmpgt16(vec a, vec b) { return _mm_cmpgt_epi16(a, b); }
  static vec and_(vec a, vec b) { return _mm_and_si128(a, b); }
  static vec reverse(vec v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)); }
  static vec adds8(vec a, vec b) { return _mm_adds_epu8(a, b); }
  static vec subs8(vec a, vec b) { return _mm_subs_epu8(a, b); }
  static vec alpha32(vec v) { return _mm_srli_epi32(v, 24); }
  // Each pixel's alpha byte copied to both of its 16-bit lanes (high bytes 0).
  static vec alphaLanes(vec v) {
    const vec a = _mm_srli_epi32(v, 24);
    return _mm_or_si128(a, _mm_slli_epi32(a, 16));
  }
  // Bit k set when pixel k's alpha is 255 (kAllOpaque: every pixel); 0 when every alpha is 0.
  static constexpr int kAllOpaque = 0xF;
  static int alphaMask(vec v) {
    const vec a = _mm_and_si128(v, _mm_set1_epi32(int(0xFF000000u)));
    const int any = _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128()));
    if (any == 0xFFFF) return 0;
    const int full = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_set1_epi32(int(0xFF000000u)))));
    return full == 0xF ? kAllOpaque : 0x10;
  }
  // Four bytes as 32-bit lanes.
  static vec bytes32v(uint64_t v) {
    vec x = _mm_cvtsi32_si128(int(uint32_t(v)));
    x = _mm_unpacklo_epi8(x, _mm_setzero_si128());
    return _mm_unpacklo_epi16(x, _mm_setzero_si128());
  }
  static vec bytes32(const uint8_t* p) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return bytes32v(word);
  }
  // N bytes from each of two places, and the alphas of two vectors of
  // pixels, as 16-bit lanes in order; and 16-bit lanes back to two vectors of
  // 32-bit lanes.
  static vec bytes16(const uint8_t* p0, const uint8_t* p1) {
    uint32_t w0, w1;
    std::memcpy(&w0, p0, 4);
    std::memcpy(&w1, p1, 4);
    const vec pair = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(w0)), _mm_cvtsi32_si128(int(w1)));
    return _mm_unpacklo_epi8(pair, _mm_setzero_si128());
  }
  static vec alphas16(vec p0, vec p1) { return _mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24)); }
  static void widen16(vec v, vec& lo, vec& hi) {
    lo = _mm_unpacklo_epi16(v, _mm_setzero_si128());
    hi = _mm_unpackhi_epi16(v, _mm_setzero_si128());
  }
  // Per-pixel values in 32-bit lanes spread over the 16-bit lanes of the low
  // (pixels 0, 1) and high (pixels 2, 3) halves.
  static void spread(vec m32, vec& lo, vec& hi) {
    vec t = _mm_packs_epi32(m32, m32);
    t = _mm_unpacklo_epi16(t, t);
    lo = _mm_unpacklo_epi32(t, t);
    hi = _mm_unpackhi_epi32(t, t);
  }
  static bool window(const uint32_t*, const int32_t*, const int32_t*, int32_t, vec&, vec&) { return false; }
  static bool windowOne(const uint32_t*, const int32_t*, int32_t, vec&) { return false; }
  static constexpr bool kGather = false;
  static constexpr bool kTableLookup = false;
  struct LookupTable {
    explicit LookupTable(const uint8_t*) {}
    int Lookup(const uint8_t*, vec*) const { return -1; }
  };
  static vec gather(const uint32_t* base, vec idx) {
    alignas(16) int32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), idx);
    return _mm_setr_epi32(int(base[i[0]]), int(base[i[1]]), int(base[i[2]]), int(base[i[3]]));
  }
  static vec gather(const uint32_t* base, const int32_t* idx) {
    return _mm_setr_epi32(int(base[idx[0]]), int(base[idx[1]]), int(base[idx[2]]), int(base[idx[3]]));
  }
};

}  // namespace
}  // namespace tavok::nx

#include "graphics/nx/nx_kernels_simd.inl"

namespace tavok::nx {

const RowKernels* Sse2Kernels() {
  static const RowKernels table = simd::MakeTable<Sse2>("sse2");
  return &table;
}

}  // namespace tavok::nx
