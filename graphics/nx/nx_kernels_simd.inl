// Row kernels written once over a vector traits type V (SSE2: 4 pixels per
// vector, AVX2: 8). Pixels are widened to 16-bit lanes, where every product of
// the blend formulas fits: d * (256 - m) + t * m never exceeds 255 * 256.
// Tails shorter than a vector run the scalar reference, so results are equal
// to it by construction there and by the same arithmetic elsewhere.
//
// Included by nx_kernels_sse2.cpp and nx_kernels_avx2.cpp only.

namespace tavok::nx::simd {

template <class V>
struct Ops {
  using vec = typename V::vec;
  static constexpr int N = V::N;

  // P(x, y) = (x * y + 127) / 255 exactly, as (v + (v >> 8)) >> 8 with v = x * y + 128.
  static vec Product(vec x, vec y) {
    vec v = V::add16(V::mullo16(x, y), V::set16(128));
    return V::shr8(V::add16(v, V::shr8(v)));
  }
  // M(a): 0 for 0, a + 1 otherwise.
  static vec Multiplier(vec a) { return V::add16(V::add16(a, V::set16(1)), V::cmpeq16(a, V::zero())); }
  // Thresholded: 0 below 3, a + 1 otherwise.
  static vec MultiplierThresholded(vec a) { return V::and_(V::add16(a, V::set16(1)), V::cmpgt16(a, V::set16(2))); }
  static vec Blend(vec d, vec t, vec m) {
    return V::shr8(V::add16(V::mullo16(d, V::sub16(V::set16(256), m)), V::mullo16(t, m)));
  }
  template <int Mode>
  static vec Channel(vec s, vec d, vec m) {
    if constexpr (Mode == 0) return Blend(d, s, m);
    if constexpr (Mode == 1) return V::min16(V::add16(d, V::shr8(V::mullo16(s, m))), V::set16(255));
    if constexpr (Mode == 2) return V::max16(V::sub16(d, V::shr8(V::mullo16(s, m))), V::zero());
    if constexpr (Mode == 3) {
      vec x = V::shr8(V::mullo16(s, d));
      return Blend(d, V::add16(x, V::shr7(x)), m);
    }
    if constexpr (Mode == 4) {
      vec k = V::set16(255);
      vec x = V::shr8(V::mullo16(V::sub16(k, s), V::sub16(k, d)));
      return Blend(d, V::sub16(k, V::add16(x, V::shr7(x))), m);
    }
    if constexpr (Mode == 5) return Blend(d, V::max16(s, d), m);
    if constexpr (Mode == 6) return Blend(d, V::min16(s, d), m);
  }
  // N source pixels in walk order.
  static vec LoadSource(const uint32_t* s, int i, int sdir) {
    return sdir == 1 ? V::load(s + i) : V::reverse(V::load(s - i - (N - 1)));
  }
  // N bytes in walk order, each repeated over its pixel's four channels.
  static vec LoadBytes(const uint8_t* c, int i, int cdir) {
    if (cdir == 1) return V::expandBytes(c + i);
    alignas(32) uint8_t tmp[N];
    for (int k = 0; k < N; ++k) tmp[k] = c[-(i + k)];
    return V::expandBytes(tmp);
  }
};

template <class V, int Mode>
void OpacityRow(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t a) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec m = V::set16(int16_t(Tables().M[a]));
  int i = 0;
  for (; i + O::N <= n; i += O::N) {
    vec sv = O::LoadSource(s, i, sdir), dv = V::load(d + i);
    vec lo = O::template Channel<Mode>(V::lo8(sv), V::lo8(dv), m);
    vec hi = O::template Channel<Mode>(V::hi8(sv), V::hi8(dv), m);
    V::store(d + i, V::pack16(lo, hi));
  }
  if (i < n) ScalarKernels().opacityRow[Mode](d + i, s + i * sdir, n - i, sdir, a);
}

template <class V, int Mode>
void AlphaRow(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t opacity, int thresholded) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec op = V::set16(int16_t(opacity));
  int i = 0;
  for (; i + O::N <= n; i += O::N) {
    vec sv = O::LoadSource(s, i, sdir), dv = V::load(d + i);
    vec slo = V::lo8(sv), shi = V::hi8(sv);
    vec alo = O::Product(op, V::broadcastAlpha(slo)), ahi = O::Product(op, V::broadcastAlpha(shi));
    vec mlo = thresholded ? O::MultiplierThresholded(alo) : O::Multiplier(alo);
    vec mhi = thresholded ? O::MultiplierThresholded(ahi) : O::Multiplier(ahi);
    vec lo = O::template Channel<Mode>(slo, V::lo8(dv), mlo);
    vec hi = O::template Channel<Mode>(shi, V::hi8(dv), mhi);
    V::store(d + i, V::pack16(lo, hi));
  }
  if (i < n) ScalarKernels().alphaRow[Mode](d + i, s + i * sdir, n - i, sdir, opacity, thresholded);
}

template <class V, int Mode>
void FillRow(uint32_t* d, int n, uint32_t colour) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec m = V::set16(int16_t(Tables().M[colour >> 24]));
  const vec t = V::lo8(V::set32(colour));
  int i = 0;
  for (; i + O::N <= n; i += O::N) {
    vec dv = V::load(d + i);
    V::store(d + i, V::pack16(O::template Channel<Mode>(t, V::lo8(dv), m), O::template Channel<Mode>(t, V::hi8(dv), m)));
  }
  if (i < n) ScalarKernels().fillRow[Mode](d + i, n - i, colour);
}

template <class V, int Mode>
void CoverageRow(uint32_t* d, const uint8_t* c, int n, int cdir, uint32_t colour) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec ca = V::set16(int16_t(colour >> 24));
  const vec t = V::lo8(V::set32(colour));
  int i = 0;
  for (; i + O::N <= n; i += O::N) {
    vec cv = O::LoadBytes(c, i, cdir), dv = V::load(d + i);
    vec mlo = O::Multiplier(O::Product(ca, V::lo8(cv))), mhi = O::Multiplier(O::Product(ca, V::hi8(cv)));
    V::store(d + i, V::pack16(O::template Channel<Mode>(t, V::lo8(dv), mlo),
                              O::template Channel<Mode>(t, V::hi8(dv), mhi)));
  }
  if (i < n) ScalarKernels().coverageRow[Mode](d + i, c + i * cdir, n - i, cdir, colour);
}

template <class V>
void RuleRow(uint32_t* d, const uint32_t* s, const uint8_t* rule, int n, int sdir, const uint8_t* table,
             int srcAlpha) {
  using O = Ops<V>;
  using vec = typename V::vec;
  int i = 0;
  alignas(32) uint8_t a[O::N];
  for (; i + O::N <= n; i += O::N) {
    for (int k = 0; k < O::N; ++k) a[k] = table[rule[(i + k) * sdir]];
    vec av = V::expandBytes(a), sv = O::LoadSource(s, i, sdir), dv = V::load(d + i);
    vec slo = V::lo8(sv), shi = V::hi8(sv), alo = V::lo8(av), ahi = V::hi8(av);
    if (srcAlpha) {
      alo = O::Product(alo, V::broadcastAlpha(slo));
      ahi = O::Product(ahi, V::broadcastAlpha(shi));
    }
    V::store(d + i, V::pack16(O::Blend(V::lo8(dv), slo, O::Multiplier(alo)),
                              O::Blend(V::hi8(dv), shi, O::Multiplier(ahi))));
  }
  if (i < n) ScalarKernels().ruleRow(d + i, s + i * sdir, rule + i * sdir, n - i, sdir, table, srcAlpha);
}

template <class V>
void SmoothRow(uint32_t* out, const uint32_t* r0, const uint32_t* r1, const int32_t* xi, const int32_t* xn,
               const uint8_t* fx, int n, uint32_t fy, int repair) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec wy = V::set16(int16_t(fy));
  alignas(32) uint32_t p00[O::N], p01[O::N], p10[O::N], p11[O::N];
  int i = 0;
  for (; i + O::N <= n; i += O::N) {
    for (int k = 0; k < O::N; ++k) {
      p00[k] = r0[xi[i + k]];
      p01[k] = r0[xn[i + k]];
      p10[k] = r1[xi[i + k]];
      p11[k] = r1[xn[i + k]];
      if (repair) RepairTransparent(p00[k], p01[k], p10[k], p11[k]);
    }
    vec wx = V::expandBytes(fx + i);
    vec a = V::load(p00), b = V::load(p01), c = V::load(p10), e = V::load(p11);
    vec wlo = V::lo8(wx), whi = V::hi8(wx);
    vec toplo = O::Blend(V::lo8(a), V::lo8(b), wlo), tophi = O::Blend(V::hi8(a), V::hi8(b), whi);
    vec botlo = O::Blend(V::lo8(c), V::lo8(e), wlo), bothi = O::Blend(V::hi8(c), V::hi8(e), whi);
    V::store(out + i, V::pack16(O::Blend(toplo, botlo, wy), O::Blend(tophi, bothi, wy)));
  }
  if (i < n) ScalarKernels().smoothRow(out + i, r0, r1, xi + i, xn + i, fx + i, n - i, fy, repair);
}

template <class V>
RowKernels MakeTable(const char* name) {
  return RowKernels{
      name,
      {OpacityRow<V, 0>, OpacityRow<V, 1>, OpacityRow<V, 2>, OpacityRow<V, 3>, OpacityRow<V, 4>, OpacityRow<V, 5>,
       OpacityRow<V, 6>},
      {AlphaRow<V, 0>, AlphaRow<V, 1>, AlphaRow<V, 2>, AlphaRow<V, 3>, AlphaRow<V, 4>, AlphaRow<V, 5>,
       AlphaRow<V, 6>},
      {FillRow<V, 0>, FillRow<V, 1>, FillRow<V, 2>, FillRow<V, 3>, FillRow<V, 4>, FillRow<V, 5>, FillRow<V, 6>},
      {CoverageRow<V, 0>, CoverageRow<V, 1>, CoverageRow<V, 2>, CoverageRow<V, 3>, CoverageRow<V, 4>,
       CoverageRow<V, 5>, CoverageRow<V, 6>},
      RuleRow<V>,
      SmoothRow<V>,
  };
}

}  // namespace tavok::nx::simd
