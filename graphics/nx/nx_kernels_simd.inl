// Row kernels written once over a vector traits type V (SSE2: 4 pixels per
// vector, AVX2: 8, AVX-512: 16). Pixels are widened to 16-bit lanes, where every product of
// the blend formulas fits: d * (256 - m) + t * m never exceeds 255 * 256.
// Per-pixel alphas are computed in 32-bit lanes (one value per pixel) and then
// spread over the pixel's four 16-bit lanes. Tails shorter than a vector run
// the scalar reference.
//
// Included by the instruction-set files nx_kernels_{sse2,avx2,avx512}.cpp only.

namespace tavok::nx::simd {

template <class V>
struct Ops {
  using vec = typename V::vec;
  static constexpr int N = V::N;

  // P(x, y) = (x * y + 127) / 255 exactly, as (v + (v >> 8)) >> 8 with v = x * y + 128.
  // Works on 16-bit lanes and on 32-bit lanes holding values below 256.
  static vec Product(vec x, vec y) {
    vec v = V::add16(V::mullo16(x, y), V::set16(128));
    return V::shr8(V::add16(v, V::shr8(v)));
  }
  // M(a): 0 for 0, a + 1 otherwise.
  static vec Multiplier(vec a) { return V::add16(V::add16(a, V::set16(1)), V::cmpeq16(a, V::zero())); }
  // Thresholded: 0 below 3, a + 1 otherwise.
  static vec MultiplierThresholded(vec a) { return V::and_(V::add16(a, V::set16(1)), V::cmpgt16(a, V::set16(2))); }
  // d * (256 - m) + t * m as 256 * d + (t - d) * m: one product. Computed
  // modulo 2^16, which is exact because the true sum lies in 0..65280.
  static vec Blend(vec d, vec t, vec m) { return V::shr8(V::add16(V::shl8(d), V::mullo16(V::sub16(t, d), m))); }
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
  // Blends N pixels with per-pixel multipliers given in 32-bit lanes.
  template <int Mode>
  static vec BlendPixels(vec s, vec d, vec m32) {
    vec mlo, mhi;
    V::spread(m32, mlo, mhi);
    return V::pack16(Channel<Mode>(V::lo8(s), V::lo8(d), mlo), Channel<Mode>(V::hi8(s), V::hi8(d), mhi));
  }
  // The same blend without unpacking: each 16-bit lane holds an even byte
  // (blue, red) and an odd one (green, alpha); the two are blended in place
  // as separate lanes, so no shuffle is needed. m32 (0..256) is copied to
  // both 16-bit lanes of its pixel (V::alphaLanes gives such a layout).
  template <int Mode>
  static vec BlendPixelsInPlace(vec s, vec d, vec m) {
    const vec low = V::set16(0x00FF);
    const vec se = V::and_(s, low), de = V::and_(d, low);
    const vec so = V::shr8(s), dodd = V::shr8(d);
    if constexpr (Mode == 0) {
      // 256 * (odd byte of d) is d's odd byte where it stands; the blended
      // byte is then the high byte of the sum.
      const vec even = Blend(de, se, m);
      const vec odd = V::andnot(low, V::add16(V::andnot(low, d), V::mullo16(V::sub16(so, dodd), m)));
      return V::or_(even, odd);
    } else {
      return V::or_(Channel<Mode>(se, de, m), V::shl8(Channel<Mode>(so, dodd, m)));
    }
  }
  // M(a) as a + min(a, 1).
  static vec MultiplierMin(vec a) { return V::add16(a, V::min16(a, V::set16(1))); }
  // N source pixels in walk order, the direction fixed at compile time.
  template <bool Reverse>
  static vec Load(const uint32_t* s, int i) {
    return Reverse ? V::reverse(V::load(s - i - (N - 1))) : V::load(s + i);
  }
  // The first r < N of them (the other lanes 0), where the ISA has masked moves.
  template <bool Reverse>
  static vec LoadFirst(const uint32_t* s, int i, int r) {
    if constexpr (Reverse) {
      alignas(64) uint32_t t[N] = {};
      for (int k = 0; k < r; ++k) t[k] = s[-(i + k)];
      return V::load(t);
    } else {
      return V::loadFirst(s + i, r);
    }
  }
  static vec LoadSource(const uint32_t* s, int i, int sdir) {
    return sdir == 1 ? V::load(s + i) : V::reverse(V::load(s - i - (N - 1)));
  }
  // Destination-alpha compositing of N pixels with their effective alphas a
  // (32-bit lanes): colours blended by M[W[da][a]], alpha set to U[da][a], both
  // read from the combined table UW.
  static vec OntoDestAlpha(vec s, vec d, vec a, const uint16_t* table) {
    const vec uw = V::gather16(table, V::or_(V::template shl32<8>(V::alpha32(d)), a));
    const vec colour = BlendPixels<0>(s, d, Multiplier(V::and_(uw, V::set32(0xFF))));
    return V::or_(V::and_(colour, V::set32(0x00FFFFFFu)), V::and_(V::template shl32<16>(uw), V::set32(0xFF000000u)));
  }
  // The share W[d][a] (32-bit lanes) computed exactly: for d > 0 it is the
  // floor of 65025 a / (255 (d + a) - a d), and every term of that is an
  // integer below 2^24, exact in single precision; a correctly rounded
  // quotient below 256 cannot cross an integer it does not equal (the
  // distance is at least 1/65025, more than half a unit in the last place).
  // Where the quotient is a whole number the table may differ (its double
  // arithmetic lands just below for a few pairs): false when a lane other
  // than a = 0 or d = 255 (exact there) has one, and the caller uses the table.
  static bool ExactShare(vec d, vec a, vec dClear, vec& w, vec& v) {
    v = V::mullo16(a, V::sub32(V::set32(255), d));  // a (255 - d), below 2^16: the high halves stay 0
    const vec den = V::add32(V::sub32(V::template shl32<8>(d), d), v);                            // 255 d + a (255 - d)
    const vec num = V::add32(V::sub32(V::template shl32<16>(a), V::template shl32<9>(a)), a);  // 65025 a
    const vec q = V::truncToInt(V::divF(V::toFloat(num), V::toFloat(den)));  // d = a = 0: NaN, replaced below
    const vec whole = V::cmpeq32(V::mullo32(q, den), num);
    // a = 0, d = 0 or d = 255: ((d + 1) & 0xFE) or a is 0 (both below 256).
    const vec exact = V::cmpeq32(V::min16(V::and_(V::add32(d, V::set32(1)), V::set32(0xFE)), a), V::zero());
    if (!V::allZero(V::andnot(exact, whole))) return false;
    w = V::or_(V::and_(dClear, V::set32(255)), V::andnot(dClear, q));  // W[0][a] = 255
    return true;
  }
  // U[d][a] = d + floor(a (255 - d) / 255) from v = a (255 - d), the floor as (v + 1 + (v >> 8)) >> 8.
  static vec AlphaUnion(vec d, vec v) {
    return V::add32(d, V::template shr32<8>(V::add32(V::add32(v, V::set32(1)), V::template shr32<8>(v))));
  }
  // The bytes byteAt(0..count-1) (count <= N, the rest 0) as 32-bit lanes:
  // gathered in a register where N bytes fit one (no store-to-load stall),
  // else through a small buffer.
  template <class ByteAt>
  [[gnu::always_inline]] static vec GatherBytes(int count, ByteAt byteAt) {
    if constexpr (N <= 8) {
      uint64_t v = 0;
      for (int k = 0; k < count; ++k) v |= uint64_t(byteAt(k)) << (8 * k);
      return V::bytes32v(v);
    } else {
      alignas(16) uint8_t buf[N] = {};
      for (int k = 0; k < count; ++k) buf[k] = byteAt(k);
      return V::bytes32(buf);
    }
  }
  // True when the N bytes from p are all 0.
  static bool ZeroBytes(const uint8_t* p) {
    uint64_t block[(N + 7) / 8] = {};
    std::memcpy(block, p, N);
    uint64_t any = 0;
    for (uint64_t b : block) any |= b;
    return any == 0;
  }
  // N bytes in walk order as 32-bit lanes.
  static vec LoadBytes(const uint8_t* c, int i, int cdir) {
    if (cdir == 1) return V::bytes32(c + i);
    return GatherBytes(N, [&](int k) { return c[-(i + k)]; });
  }
};

template <class V, int Mode, bool Reverse>
int OpacityRowBody(uint32_t* d, const uint32_t* s, int n, uint32_t a) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec m = V::set16(int16_t(Tables().M[a]));
  int i = 0;
  if ((Mode == 1 || Mode == 2) && a == 255) {
    // With m = 256 add and subtract are plain saturating byte arithmetic.
    for (; i + O::N <= n; i += O::N) {
      vec sv = O::template Load<Reverse>(s, i), dv = V::load(d + i);
      V::store(d + i, Mode == 1 ? V::adds8(dv, sv) : V::subs8(dv, sv));
    }
    return i;
  }
  auto one = [&](int i, int r) __attribute__((always_inline)) {
    const bool whole = r == O::N;
    vec sv = whole ? O::template Load<Reverse>(s, i) : O::template LoadFirst<Reverse>(s, i, r);
    vec dv = whole ? V::load(d + i) : V::loadFirst(d + i, r);
    vec lo = O::template Channel<Mode>(V::lo8(sv), V::lo8(dv), m);
    vec hi = O::template Channel<Mode>(V::hi8(sv), V::hi8(dv), m);
    if (whole) V::store(d + i, V::pack16(lo, hi));
    else V::storeFirst(d + i, V::pack16(lo, hi), r);
  };
  for (; i + O::N <= n; i += O::N) one(i, O::N);
  // A short tail through one masked vector (every pixel depends only on itself).
  if constexpr (V::kMaskedTail) {
    if (i < n) one(i, n - i);
    return n;
  }
  return i;
}

template <class V, int Mode>
void OpacityRow(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t a) {
  const int i = sdir == 1 ? OpacityRowBody<V, Mode, false>(d, s, n, a) : OpacityRowBody<V, Mode, true>(d, s, n, a);
  if (i < n) ScalarKernels().opacityRow[Mode](d + i, s + i * sdir, n - i, sdir, a);
}

template <class V, int Mode, bool Thresholded, bool FullOpacity, bool Reverse>
int AlphaRowBody(uint32_t* d, const uint32_t* s, int n, uint32_t opacity) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec op = V::set16(int16_t(opacity));
  auto one = [&](int i, int r) __attribute__((always_inline)) {
    const bool whole = r == O::N;
    const vec sv = whole ? O::template Load<Reverse>(s, i) : O::template LoadFirst<Reverse>(s, i, r);
    // Runs of fully transparent pixels leave the destination as it is (m = 0);
    // in the normal blend, fully opaque ones at full opacity replace it
    // (m = 256; the other modes still combine source and destination).
    const int alphas = V::alphaMask(sv);
    if (alphas == 0) return;
    if (Mode == 0 && FullOpacity && alphas == V::kAllOpaque) {  // never in a tail: its spare lanes are clear
      V::store(d + i, sv);
      return;
    }
    // Each pixel's alpha in both of its 16-bit lanes, where the products fit.
    vec a = V::alphaLanes(sv);
    if (!FullOpacity) a = O::Product(op, a);  // P[255][x] = x
    const vec m = Thresholded ? O::MultiplierThresholded(a) : O::MultiplierMin(a);
    const vec out = O::template BlendPixelsInPlace<Mode>(sv, whole ? V::load(d + i) : V::loadFirst(d + i, r), m);
    if (whole) V::store(d + i, out);
    else V::storeFirst(d + i, out, r);
  };
  int i = 0;
  // Two vectors per step: their loads and products overlap. Every cache line
  // (16 pixels) of both rows is asked for kAhead pixels before it is needed.
  constexpr int kAhead = 128, kLine = 16;
  for (; i + 2 * O::N <= n; i += 2 * O::N) {
    for (int l = 0; l < 2 * O::N; l += kLine) {
      __builtin_prefetch(Reverse ? s - i - l - kAhead : s + i + l + kAhead);
      __builtin_prefetch(d + i + l + kAhead, 1);
    }
    one(i, O::N);
    one(i + O::N, O::N);
  }
  for (; i + O::N <= n; i += O::N) one(i, O::N);
  // A short tail through one masked vector (every pixel depends only on itself).
  if constexpr (V::kMaskedTail) {
    if (i < n) one(i, n - i);
    return n;
  }
  return i;
}

template <class V, int Mode>
void AlphaRow(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t opacity, int thresholded) {
  const bool full = opacity == 255;
  int i;
  if (sdir == 1)
    i = thresholded ? (full ? AlphaRowBody<V, Mode, true, true, false>(d, s, n, opacity)
                            : AlphaRowBody<V, Mode, true, false, false>(d, s, n, opacity))
                    : (full ? AlphaRowBody<V, Mode, false, true, false>(d, s, n, opacity)
                            : AlphaRowBody<V, Mode, false, false, false>(d, s, n, opacity));
  else
    i = thresholded ? (full ? AlphaRowBody<V, Mode, true, true, true>(d, s, n, opacity)
                            : AlphaRowBody<V, Mode, true, false, true>(d, s, n, opacity))
                    : (full ? AlphaRowBody<V, Mode, false, true, true>(d, s, n, opacity)
                            : AlphaRowBody<V, Mode, false, false, true>(d, s, n, opacity));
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
  const vec t = V::set32(colour);
  int i = 0;
  for (; i + O::N <= n; i += O::N) {
    if (cdir == 1 && O::ZeroBytes(c + i)) continue;  // no coverage: a = 0 leaves the pixels as they are
    vec m = O::Multiplier(O::Product(ca, O::LoadBytes(c, i, cdir)));
    V::store(d + i, O::template BlendPixels<Mode>(t, V::load(d + i), m));
  }
  if (i < n) ScalarKernels().coverageRow[Mode](d + i, c + i * cdir, n - i, cdir, colour);
}

template <class V, bool Reverse, bool SrcAlpha>
int RuleRowBody(uint32_t* d, const uint32_t* s, const uint8_t* rule, int n, const uint8_t* table) {
  using O = Ops<V>;
  using vec = typename V::vec;
  auto blend = [&](int i, vec a) {
    vec sv = O::template Load<Reverse>(s, i);
    if (SrcAlpha) a = O::Product(a, V::alpha32(sv));
    V::store(d + i, O::template BlendPixels<0>(sv, V::load(d + i), O::Multiplier(a)));
  };
  int i = 0;
  if constexpr (V::kTableLookup) {
    // Whole blocks of rule bytes looked up in registers, four vectors at a time.
    typename V::LookupTable lut(table);
    for (; !Reverse && i + 4 * O::N <= n; i += 4 * O::N) {
      vec a[4];
      // Blocks the rule hides entirely stay as they are (m = 0); blocks it
      // shows at full strength take the source (m = 256, no source alpha).
      const int uniform = lut.Lookup(rule + i, a);
      if (uniform == 0) continue;
      if (uniform == 255 && !SrcAlpha) {
        for (int k = 0; k < 4; ++k) V::store(d + i + k * O::N, O::template Load<Reverse>(s, i + k * O::N));
        continue;
      }
      for (int k = 0; k < 4; ++k) blend(i + k * O::N, a[k]);
    }
  }
  for (; i + O::N <= n; i += O::N) {
    blend(i, O::GatherBytes(O::N, [&](int k) { return table[rule[Reverse ? -(i + k) : i + k]]; }));
  }
  return i;
}

template <class V>
void RuleRow(uint32_t* d, const uint32_t* s, const uint8_t* rule, int n, int sdir, const uint8_t* table,
             int srcAlpha) {
  int i;
  if (sdir == 1) i = srcAlpha ? RuleRowBody<V, false, true>(d, s, rule, n, table) : RuleRowBody<V, false, false>(d, s, rule, n, table);
  else i = srcAlpha ? RuleRowBody<V, true, true>(d, s, rule, n, table) : RuleRowBody<V, true, false>(d, s, rule, n, table);
  if (i < n) ScalarKernels().ruleRow(d + i, s + i * sdir, rule + i * sdir, n - i, sdir, table, srcAlpha);
}

template <class V>
void SmoothRow(uint32_t* out, const uint32_t* r0, const uint32_t* r1, const int32_t* xi, const int32_t* xn,
               const uint8_t* fx, int n, uint32_t fy, int repair) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec wy = V::set16(int16_t(fy));
  int i = 0;
  for (; i + O::N <= n; i += O::N) {
    vec a, b, c, e;
    if (repair) {
      alignas(32) uint32_t p00[O::N], p01[O::N], p10[O::N], p11[O::N];
      for (int k = 0; k < O::N; ++k) {
        p00[k] = r0[xi[i + k]];
        p01[k] = r0[xn[i + k]];
        p10[k] = r1[xi[i + k]];
        p11[k] = r1[xn[i + k]];
        RepairTransparent(p00[k], p01[k], p10[k], p11[k]);
      }
      a = V::load(p00), b = V::load(p01), c = V::load(p10), e = V::load(p11);
    } else {
      a = V::gather(r0, xi + i), b = V::gather(r0, xn + i), c = V::gather(r1, xi + i), e = V::gather(r1, xn + i);
    }
    vec wlo, whi;
    V::spread(V::bytes32(fx + i), wlo, whi);
    vec toplo = O::Blend(V::lo8(a), V::lo8(b), wlo), tophi = O::Blend(V::hi8(a), V::hi8(b), whi);
    vec botlo = O::Blend(V::lo8(c), V::lo8(e), wlo), bothi = O::Blend(V::hi8(c), V::hi8(e), whi);
    V::store(out + i, V::pack16(O::Blend(toplo, botlo, wy), O::Blend(tophi, bothi, wy)));
  }
  if (i < n) ScalarKernels().smoothRow(out + i, r0, r1, xi + i, xn + i, fx + i, n - i, fy, repair);
}

template <class V>
void HlerpRow(uint32_t* out, const uint32_t* r, const int32_t* xi, const int32_t* xn, const uint8_t* fx, int n) {
  using O = Ops<V>;
  using vec = typename V::vec;
  // Walking forwards, the last neighbour is the largest column read: windows of
  // N pixels starting at or before it stay inside the row.
  const int32_t limit = n > 0 && xn[n - 1] >= xi[0] ? xn[n - 1] : -1;
  int i = 0;
  for (; i + O::N <= n; i += O::N) {
    vec a, b, wlo, whi;
    if (!V::window(r, xi + i, xn + i, limit, a, b)) {
      a = V::gather(r, xi + i);
      b = V::gather(r, xn + i);
    }
    V::spread(V::bytes32(fx + i), wlo, whi);
    V::store(out + i, V::pack16(O::Blend(V::lo8(a), V::lo8(b), wlo), O::Blend(V::hi8(a), V::hi8(b), whi)));
  }
  if (i < n) ScalarKernels().hlerpRow(out + i, r, xi + i, xn + i, fx + i, n - i);
}

template <class V>
void VlerpRow(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int n, uint32_t fy) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec w = V::set16(int16_t(fy));
  int i = 0;
  for (; i + O::N <= n; i += O::N) {
    vec a = V::load(top + i), b = V::load(bottom + i);
    V::store(out + i, V::pack16(O::Blend(V::lo8(a), V::lo8(b), w), O::Blend(V::hi8(a), V::hi8(b), w)));
  }
  if (i < n) ScalarKernels().vlerpRow(out + i, top + i, bottom + i, n - i, fy);
}

template <class V>
void GatherRow(uint32_t* out, const uint32_t* row, const int32_t* cols, int n) {
  using O = Ops<V>;
  const int32_t limit = n > 0 && cols[n - 1] >= cols[0] ? cols[n - 1] : -1;
  typename V::vec v;
  int i = 0;
  for (; i + O::N <= n; i += O::N) V::store(out + i, V::windowOne(row, cols + i, limit, v) ? v : V::gather(row, cols + i));
  if (i < n) ScalarKernels().gatherRow(out + i, row, cols + i, n - i);
}

// One vector of destination-alpha compositing: false when nothing changes.
// Exact shortcuts: where every a is 0 and no destination pixel is transparent
// nothing changes; over fully transparent pixels (W = 255, U = a) the result
// is the source colour with alpha a. Otherwise the share W comes from
// single-precision arithmetic where that is exact, else from the table.
template <class V>
[[gnu::always_inline]] inline bool DestAlphaPixels(typename V::vec dv, typename V::vec s, typename V::vec a,
                                                   const uint16_t* uw, typename V::vec& out) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec da = V::alpha32(dv);
  const vec clear = V::cmpeq32(da, V::zero());
  if (V::allZero(a) && V::allZero(clear)) return false;
  const vec rgb = V::set32(0x00FFFFFFu), colour = V::and_(s, rgb);
  if (V::allOnes(clear)) {
    out = V::or_(colour, V::template shl32<24>(a));
    return true;
  }
  // Where every pixel already has the source colour (or is transparent), the
  // colour stays: a channel blended with itself is itself at any share. Only
  // the alpha becomes the union. This is every pass after the first of a
  // text outline, which draws one colour four times.
  if (V::allOnes(V::or_(clear, V::cmpeq32(V::and_(dv, rgb), colour)))) {
    const vec v = V::mullo16(a, V::sub32(V::set32(255), da));
    out = V::or_(colour, V::template shl32<24>(O::AlphaUnion(da, v)));
    return true;
  }
  vec w, v;
  if (O::ExactShare(da, a, clear, w, v)) {
    const vec blended = O::template BlendPixels<0>(s, dv, O::Multiplier(w));
    out = V::or_(V::and_(blended, rgb), V::template shl32<24>(O::AlphaUnion(da, v)));
  } else {
    out = O::OntoDestAlpha(s, dv, a, uw);
  }
  return true;
}

// Destination-alpha compositing of n pixels; source(i) gives the source
// pixels i..i+N-1 in walk order and alpha(i, s) their effective alphas. A row
// that does not end on a whole vector ends with one overlapping vector,
// computed from the original pixels before the others are stored: every pixel
// depends only on itself, so the overlap is written twice with the same value.
// Rows shorter than a vector use masked moves where the ISA has them; returns
// how many pixels were done (the rest is for the scalar reference).
template <class V, class Source, class Alpha>
[[gnu::always_inline]] inline int DestAlphaSpan(uint32_t* d, int n, Source source, Alpha alpha) {
  using vec = typename V::vec;
  const uint16_t* uw = Tables().UW;
  if (n < V::N) {
    if constexpr (V::kMaskedTail) {
      if (n <= 0) return 0;
      const vec s = source(0, n);
      vec out;
      if (DestAlphaPixels<V>(V::loadFirst(d, n), s, alpha(0, s, n), uw, out)) V::storeFirst(d, out, n);
      return n;
    }
    return 0;
  }
  const int whole = n / V::N * V::N, last = n - V::N;
  vec lastOut;
  bool lastChanged = false;
  if (whole < n) {
    const vec s = source(last, V::N);
    lastChanged = DestAlphaPixels<V>(V::load(d + last), s, alpha(last, s, V::N), uw, lastOut);
  }
  for (int i = 0; i < whole; i += V::N) {
    const vec s = source(i, V::N);
    vec out;
    if (DestAlphaPixels<V>(V::load(d + i), s, alpha(i, s, V::N), uw, out)) V::store(d + i, out);
  }
  if (lastChanged) V::store(d + last, lastOut);
  return n;
}

template <class V, bool Reverse, bool SrcAlpha, bool FullOpacity>
int DestAlphaRowBody(uint32_t* d, const uint32_t* s, int n, uint32_t opacity) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec op = V::set32(opacity);
  auto source = [&](int i, int r) {
    if (r == V::N) return O::template Load<Reverse>(s, i);
    if constexpr (Reverse) {  // a short mirrored row: gathered one by one
      alignas(32) uint32_t t[V::N] = {};
      for (int k = 0; k < r; ++k) t[k] = s[-(i + k)];
      return V::load(t);
    } else {
      return V::loadFirst(s + i, r);
    }
  };
  auto alpha = [&](int, vec sv, int) {
    if constexpr (!SrcAlpha) return op;
    else if constexpr (FullOpacity) return V::alpha32(sv);  // P[255][x] = x
    else return O::Product(op, V::alpha32(sv));
  };
  return DestAlphaSpan<V>(d, n, source, alpha);
}

template <class V>
void DestAlphaRow(uint32_t* d, const uint32_t* s, int n, int sdir, uint32_t opacity, int srcAlpha) {
  const bool full = opacity == 255;
  int i;
  if (sdir == 1) {
    if (!srcAlpha) i = DestAlphaRowBody<V, false, false, false>(d, s, n, opacity);
    else if (full) i = DestAlphaRowBody<V, false, true, true>(d, s, n, opacity);
    else i = DestAlphaRowBody<V, false, true, false>(d, s, n, opacity);
  } else {
    if (!srcAlpha) i = DestAlphaRowBody<V, true, false, false>(d, s, n, opacity);
    else if (full) i = DestAlphaRowBody<V, true, true, true>(d, s, n, opacity);
    else i = DestAlphaRowBody<V, true, true, false>(d, s, n, opacity);
  }
  if (i < n) ScalarKernels().destAlphaRow(d + i, s + i * sdir, n - i, sdir, opacity, srcAlpha);
}

template <class V>
void ColourDestRow(uint32_t* d, int n, uint32_t colour) {
  using vec = typename V::vec;
  const vec s = V::set32(colour), a = V::set32(colour >> 24);
  const int i = DestAlphaSpan<V>(d, n, [&](int, int) { return s; }, [&](int, vec, int) { return a; });
  if (i < n) ScalarKernels().colourDestRow(d + i, n - i, colour);
}

template <class V, bool Opaque>
void CoverageDestRowBody(uint32_t* d, const uint8_t* c, int n, int cdir, uint32_t colour) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec s = V::set32(colour), ca = V::set32(colour >> 24);
  auto alpha = [&](int i, vec, int r) {
    vec cov;
    if (r == V::N) {
      cov = O::LoadBytes(c, i, cdir);
    } else {
      cov = O::GatherBytes(r, [&](int k) { return c[(i + k) * cdir]; });
    }
    return Opaque ? cov : O::Product(ca, cov);  // P[255][x] = x
  };
  const int i = DestAlphaSpan<V>(d, n, [&](int, int) { return s; }, alpha);
  if (i < n) ScalarKernels().coverageDestRow(d + i, c + i * cdir, n - i, cdir, colour);
}

template <class V>
void CoverageDestRow(uint32_t* d, const uint8_t* c, int n, int cdir, uint32_t colour) {
  if ((colour >> 24) == 255) CoverageDestRowBody<V, true>(d, c, n, cdir, colour);
  else CoverageDestRowBody<V, false>(d, c, n, cdir, colour);
}

template <class V>
void StoreRow(uint32_t* d, int n, uint32_t colour) {
  const typename V::vec v = V::set32(colour);
  int i = 0;
  for (; i + 4 * V::N <= n; i += 4 * V::N)
    for (int k = 0; k < 4; ++k) V::store(d + i + k * V::N, v);
  for (; i + V::N <= n; i += V::N) V::store(d + i, v);
  for (; i < n; ++i) d[i] = colour;
}

// Four passes of one colour onto pixels that have it or are transparent: the
// alpha is the union with each pass in turn, in registers, one load and one
// store a pixel, two vectors' alphas a step in 16-bit lanes (every term stays
// below 2^16: a (255 - d) <= 65025). The row is checked whole before anything
// is written.
template <class V, bool Opaque>
bool CoverageUnionRowBody(uint32_t* d, const uint8_t* const* c, int n, uint32_t colour) {
  using O = Ops<V>;
  using vec = typename V::vec;
  const vec rgb = V::set32(0x00FFFFFFu), col = V::set32(colour & 0x00FFFFFFu);
  const int last = n - V::N;
  for (int i = 0;; i += V::N) {
    const int at = i < last ? i : last;
    const vec dv = V::load(d + at);
    const vec fits = V::or_(V::cmpeq32(V::alpha32(dv), V::zero()), V::cmpeq32(V::and_(dv, rgb), col));
    if (!V::allOnes(fits)) return false;
    if (at == last) break;
  }
  // The pixels from i0 and from i1, N each: alphas in 16-bit lanes, through
  // the four unions, back into two vectors of pixels.
  const vec ca = V::set16(int16_t(colour >> 24)), full = V::set16(255), one = V::set16(1);
  auto compute = [&](int i0, int i1, vec& out0, vec& out1) {
    vec a = V::alphas16(V::load(d + i0), V::load(d + i1));
    for (int k = 0; k < 4; ++k) {
      const vec ck = V::bytes16(c[k] + i0, c[k] + i1);
      const vec ak = Opaque ? ck : O::Product(ca, ck);  // P[255][x] = x
      const vec v = V::mullo16(ak, V::sub16(full, a));
      a = V::add16(a, V::shr8(V::add16(V::add16(v, one), V::shr8(v))));  // + floor(v / 255)
    }
    V::widen16(a, out0, out1);
    out0 = V::or_(col, V::template shl32<24>(out0));
    out1 = V::or_(col, V::template shl32<24>(out1));
  };
  // Whole steps of 2N, and one last pair of vectors ending at the row's end
  // (overlapping what comes before it, and each other in a row shorter than
  // 2N), computed from the original pixels before anything is stored.
  const int step = 2 * V::N, whole = n / step * step;
  const int tail0 = n > step ? n - step : 0;
  vec tailOut0 = V::zero(), tailOut1 = V::zero();
  if (whole < n) compute(tail0, last, tailOut0, tailOut1);
  for (int i = 0; i < whole; i += step) {
    vec out0, out1;
    compute(i, i + V::N, out0, out1);
    V::store(d + i, out0);
    V::store(d + i + V::N, out1);
  }
  if (whole < n) {
    V::store(d + tail0, tailOut0);
    V::store(d + last, tailOut1);
  }
  return true;
}

template <class V>
bool CoverageUnionRow(uint32_t* d, const uint8_t* const* c, int n, uint32_t colour) {
  if (n < V::N) return ScalarKernels().coverageUnionRow(d, c, n, colour);
  return (colour >> 24) == 255 ? CoverageUnionRowBody<V, true>(d, c, n, colour)
                               : CoverageUnionRowBody<V, false>(d, c, n, colour);
}

// The table's own shuffle widens whole vectors (V::widen24 returns how many
// pixels it did); the rest, and tables without a byte shuffle, go scalar.
template <class V>
void Widen24Row(uint32_t* d, const uint8_t* s, int n) {
  const int i = V::widen24(d, s, n);
  if (i < n) ScalarKernels().widen24Row(d + i, s + 3 * i, n - i);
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
      HlerpRow<V>,
      VlerpRow<V>,
      GatherRow<V>,
      DestAlphaRow<V>,
      ColourDestRow<V>,
      CoverageDestRow<V>,
      StoreRow<V>,
      CoverageUnionRow<V>,
      Widen24Row<V>,
  };
}

}  // namespace tavok::nx::simd
