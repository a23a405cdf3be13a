// SSE2 row kernels: four pixels per vector, two per 16-bit-lane half.
#include <emmintrin.h>

#include <cstring>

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
  static vec min16(vec a, vec b) { return _mm_min_epi16(a, b); }
  static vec max16(vec a, vec b) { return _mm_max_epi16(a, b); }
  static vec cmpeq16(vec a, vec b) { return _mm_cmpeq_epi16(a, b); }
  static vec cmpgt16(vec a, vec b) { return _mm_cmpgt_epi16(a, b); }
  static vec and_(vec a, vec b) { return _mm_and_si128(a, b); }
  static vec reverse(vec v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)); }
  // Alpha lane of each pixel copied over its four lanes (16-bit form).
  static vec broadcastAlpha(vec v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }
  // Four bytes, each repeated over the four bytes of its pixel.
  static vec expandBytes(const uint8_t* p) {
    int32_t word;
    std::memcpy(&word, p, 4);
    vec v = _mm_cvtsi32_si128(word);
    v = _mm_unpacklo_epi8(v, v);
    return _mm_unpacklo_epi16(v, v);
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
