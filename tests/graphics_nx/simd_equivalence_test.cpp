// Every SIMD kernel table must give the scalar reference's result bit for bit:
// seeded random sizes, offsets, clips, mirrors, stretches and parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "nx_test_util.h"

namespace tavok {
namespace {

using test::MakeSurface;

struct Trial {
  std::unique_ptr<CNxSurface> dst, src, rule;
  NxRect dr, sr, clip;
  NxBlt blt;
  int originX = 0, originY = 0;
};

void Randomise(CNxSurface& s, std::mt19937& rng, bool fewAlphas) {
  for (int y = 0; y < s.GetHeight(); ++y) {
    if (s.GetBitCount() == 8) {
      for (int x = 0; x < s.GetWidth(); ++x) *s.Pixel8(x, y) = uint8_t(rng());
      continue;
    }
    for (int x = 0; x < s.GetWidth(); ++x) {
      uint32_t v = rng();
      if (fewAlphas) {
        // Alphas 0 and 255 are the interesting edges of every alpha routine.
        const uint32_t pick = rng() % 4;
        v = (v & 0x00FFFFFFu) | (pick == 0 ? 0u : pick == 1 ? 0xFF000000u : (v & 0xFF000000u));
      }
      *s.Pixel32(x, y) = v;
    }
  }
}

std::unique_ptr<CNxSurface> Clone(const CNxSurface& s) {
  auto c = MakeSurface(s.GetBitCount(), s.GetWidth(), s.GetHeight());
  for (int y = 0; y < s.GetHeight(); ++y)
    std::memcpy(c->GetRow(y), s.GetRow(y), size_t(s.GetWidth()) * (s.GetBitCount() / 8));
  return c;
}

NxRect RandomRect(std::mt19937& rng, int w, int h, int maxW, int maxH) {
  const int rw = 1 + int(rng() % maxW), rh = 1 + int(rng() % maxH);
  const int x = int(rng() % (w + 4)) - 4, y = int(rng() % (h + 2)) - 2;
  return {x, y, x + rw, y + rh};
}

enum Kind {
  kOpacity, kAlpha, kFill, kCoverage, kRule, kStretch, kBlur,
  kDestAlpha, kCoverageDestAlpha, kColourDestAlpha, kPlainFill, kKinds
};

Trial MakeTrial(std::mt19937& rng, Kind kind) {
  Trial t;
  const int w = 1 + int(rng() % 70), h = 1 + int(rng() % 6);
  t.dst = MakeSurface(32, w + int(rng() % 9), h + int(rng() % 3));
  // Destination-alpha routines branch on transparent and opaque destinations.
  const bool destAlpha = kind == kDestAlpha || kind == kCoverageDestAlpha || kind == kColourDestAlpha;
  Randomise(*t.dst, rng, destAlpha);
  const bool coverage = kind == kCoverage || kind == kCoverageDestAlpha;
  t.src = MakeSurface(coverage ? 8 : 32, w + int(rng() % 9), h + int(rng() % 3));
  Randomise(*t.src, rng, true);
  if (coverage && rng() % 2) {
    // Text is mostly empty: whole rows and runs without coverage.
    for (int y = 0; y < t.src->GetHeight(); ++y)
      for (int x = 0; x < t.src->GetWidth(); ++x)
        if (y % 3 == 0 || (x / 8) % 2 == 0) *t.src->Pixel8(x, y) = 0;
  }
  t.dr = RandomRect(rng, t.dst->GetWidth(), t.dst->GetHeight(), t.dst->GetWidth() + 6, t.dst->GetHeight() + 2);
  t.sr = {0, 0, t.dr.Width(), t.dr.Height()};
  t.sr.Offset(int(rng() % 7) - 3, int(rng() % 3) - 1);
  t.clip = rng() % 3 ? t.dst->GetRect() : RandomRect(rng, t.dst->GetWidth(), t.dst->GetHeight(), 80, 8);
  t.originX = int(rng() % 5) - 2;
  t.originY = int(rng() % 3) - 1;
  NxBlt& b = t.blt;
  const uint32_t mode = rng() % 7;
  const uint32_t mirror = (rng() % 2 ? kNxBltMirror : 0) | (rng() % 3 == 0 ? kNxBltFlip : 0);
  const uint32_t opacities[] = {0, 1, 2, 127, 128, 200, 254, 255, uint32_t(rng() % 256)};
  b.opacity = opacities[rng() % 9];
  b.flags = kNxBltOpacity | mirror | (rng() % 2 ? kNxBltAlwaysBlend : 0);
  switch (kind) {
    case kOpacity: b.flags |= mode; break;
    case kAlpha: b.flags |= mode | kNxBltSrcAlpha; break;
    case kFill:
      b.flags = kNxBltColourFill | mode | (rng() % 2 ? kNxBltAlwaysBlend : 0);
      b.colour = rng();
      if (rng() % 4 == 0) b.colour |= 0xFF000000u;
      break;
    case kCoverage:
      b.flags = kNxBltColourFill | kNxBltSrcAlpha | mode | mirror;
      b.colour = rng();
      break;
    case kRule:
      b.flags |= kNxBltRule | (rng() % 2 ? kNxBltSrcAlpha : 0);
      b.colour = rng() % 513;
      b.vague = rng() % 3 == 0 ? 0 : rng() % 512;
      if (rng() % 3) {
        t.rule = MakeSurface(8, t.src->GetWidth() + 4, t.src->GetHeight() + 2);
        Randomise(*t.rule, rng, false);
        b.rule = t.rule.get();
        b.ruleX = int(rng() % 3);
        b.ruleY = int(rng() % 2);
      }
      break;
    case kStretch: {
      b.flags |= (rng() % 2 ? kNxBltSrcAlpha : 0) | (rng() % 3 ? kNxBltSmooth : 0) |
                 (rng() % 3 == 0 ? kNxBltSmoothNoRepair : 0);
      const int sw = 1 + int(rng() % 60), sh = 1 + int(rng() % 5);
      t.sr = {int(rng() % 3), int(rng() % 2), 0, 0};
      t.sr.right = t.sr.left + sw;
      t.sr.bottom = t.sr.top + sh;
      break;
    }
    case kBlur:
      b.flags |= kNxBltBlur | (rng() % 2 ? kNxBltSrcAlpha : 0);
      b.blurRadius = rng() % 6;
      break;
    case kDestAlpha:
      b.flags |= kNxBltDestAlpha | (rng() % 2 ? kNxBltSrcAlpha : 0);
      break;
    case kCoverageDestAlpha:
      b.flags = kNxBltColourFill | kNxBltSrcAlpha | kNxBltDestAlpha | mirror;
      b.colour = rng();
      if (rng() % 2) b.colour |= 0xFF000000u;
      break;
    case kColourDestAlpha:
      b.flags = kNxBltColourFill | kNxBltDestAlpha;
      b.colour = rng();
      if (rng() % 3 == 0) b.colour |= 0xFF000000u;
      break;
    case kPlainFill:
      b.flags = kNxBltColourFill | (rng() % 2 ? kNxBltMask : 0);
      b.colour = rng() % 3 ? rng() : 0x5A5A5A5Au;  // four equal bytes fill as bytes
      b.mask = rng() % 2 ? 0xFFFFFFFFu : rng();
      b.colour |= 0xFF000000u;
      break;
    default: break;
  }
  return t;
}

bool SameRow(const CNxSurface& a, const CNxSurface& b, int y) {
  return std::memcmp(a.GetRow(y), b.GetRow(y), size_t(a.GetWidth()) * 4) == 0;
}

int RunTrial(const Trial& t, CNxSurface& dst) {
  dst.SetOrigin(t.originX, t.originY);
  dst.SetClipRect(&t.clip);
  return dst.Blt(&t.dr, t.src.get(), &t.sr, &t.blt);
}

TEST(SimdEquivalence, EveryTableMatchesTheScalarReference) {
  const auto tables = test::AvailableKernels();
  if (tables.size() == 1) GTEST_SKIP() << "no SIMD kernels on this machine";
  constexpr int kTrials = 400 * kKinds;
  std::mt19937 rng(20261220);
  int compared = 0, drew = 0, drewByKind[kKinds] = {};
  for (int trial = 0; trial < kTrials; ++trial) {
    const Kind kind = Kind(trial % kKinds);
    Trial t = MakeTrial(rng, kind);
    auto expected = Clone(*t.dst);
    int expectedResult;
    {
      test::ScopedKernels scalar(&nx::ScalarKernels());
      expectedResult = RunTrial(t, *expected);
    }
    for (int y = 0; y < t.dst->GetHeight(); ++y)
      if (!SameRow(*t.dst, *expected, y)) {
        ++drew;
        ++drewByKind[kind];
        break;
      }
    for (size_t k = 1; k < tables.size(); ++k) {
      auto got = Clone(*t.dst);
      test::ScopedKernels use(tables[k]);
      ASSERT_EQ(RunTrial(t, *got), expectedResult) << tables[k]->name << " trial " << trial;
      for (int y = 0; y < got->GetHeight(); ++y)
        for (int x = 0; x < got->GetWidth(); ++x)
          ASSERT_EQ(*got->Pixel32(x, y), *expected->Pixel32(x, y))
              << tables[k]->name << " trial " << trial << " kind " << kind << " flags " << std::hex << t.blt.flags
              << std::dec << " at " << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
  // Most trials must actually draw something, or the comparison proves little.
  EXPECT_GT(drew, kTrials / 2) << "of " << kTrials << " trials";
  for (int k = 0; k < kKinds; ++k) EXPECT_GT(drewByKind[k], 150) << "kind " << k;
}

// The row kernels directly, on long rows with every alignment and length.
TEST(SimdEquivalence, RowKernelsOnEveryLengthAndAlignment) {
  const auto tables = test::AvailableKernels();
  if (tables.size() == 1) GTEST_SKIP() << "no SIMD kernels on this machine";
  std::mt19937 rng(7);
  std::vector<uint32_t> src(300), dst(300), a(300), b(300);
  std::vector<uint8_t> cov(300), rule(300);
  for (auto& v : src) v = rng();
  for (auto& v : dst) v = rng();
  // Transparent and opaque pixels, alone and in runs, for the alpha routines.
  for (size_t i = 0; i < dst.size(); ++i) {
    const uint32_t pick = (i / 16) % 4 == 0 ? 0 : (i / 16) % 4 == 1 ? 1 : rng() % 4;
    if (pick == 0) dst[i] &= 0x00FFFFFFu;
    if (pick == 1) dst[i] |= 0xFF000000u;
    if (rng() % 5 == 0) src[i] &= 0x00FFFFFFu;
  }
  for (auto& v : cov) v = uint8_t(rng());
  for (auto& v : rule) v = uint8_t(rng());
  // Runs of zero coverage and rule tables that are uniform over whole blocks.
  std::fill(cov.begin() + 40, cov.begin() + 120, 0);
  uint8_t ruleTables[4][256];
  for (int i = 0; i < 256; ++i) {
    ruleTables[0][i] = 0;
    ruleTables[1][i] = 255;
    ruleTables[2][i] = i < 128 ? 255 : 0;
    ruleTables[3][i] = uint8_t(rng());
  }
  const nx::RowKernels& ref = nx::ScalarKernels();
  for (size_t k = 1; k < tables.size(); ++k) {
    const nx::RowKernels& simd = *tables[k];
    for (int n = 0; n < 100; n += (n < 40 ? 1 : 7))
      for (int off = 0; off < 8; ++off)
        for (int sdir : {1, -1}) {
          const uint32_t* s = sdir == 1 ? &src[off] : &src[off + n + 8];
          const uint8_t* c = sdir == 1 ? &cov[off] : &cov[off + n + 8];
          const uint8_t* rl = sdir == 1 ? &rule[off] : &rule[off + n + 8];
          for (int mode = 0; mode < 7; ++mode) {
            const uint32_t op = rng() % 256, colour = rng();
            auto check = [&](auto f, const char* what) {
              a = dst;
              b = dst;
              f(ref, &a[off]);
              f(simd, &b[off]);
              ASSERT_EQ(a, b) << simd.name << " " << what << " mode " << mode << " n " << n << " off " << off
                              << " dir " << sdir;
            };
            check([&](const nx::RowKernels& r, uint32_t* d) { r.opacityRow[mode](d, s, n, sdir, op); }, "opacity");
            check([&](const nx::RowKernels& r, uint32_t* d) { r.alphaRow[mode](d, s, n, sdir, op, mode & 1); },
                  "alpha");
            check([&](const nx::RowKernels& r, uint32_t* d) { r.fillRow[mode](d, n, colour); }, "fill");
            check([&](const nx::RowKernels& r, uint32_t* d) { r.coverageRow[mode](d, c, n, sdir, colour); },
                  "coverage");
            check([&](const nx::RowKernels& r, uint32_t* d) {
              r.ruleRow(d, s, rl, n, sdir, ruleTables[mode % 4], mode & 1);
            }, "rule");
            // Destination alpha: `mode` picks source alpha, full opacity and an opaque colour.
            const uint32_t destOp = mode & 2 ? 255 : op, destColour = mode & 4 ? colour | 0xFF000000u : colour;
            check([&](const nx::RowKernels& r, uint32_t* d) { r.destAlphaRow(d, s, n, sdir, destOp, mode & 1); },
                  "dest alpha");
            check([&](const nx::RowKernels& r, uint32_t* d) { r.colourDestRow(d, n, destColour); }, "colour dest");
            check([&](const nx::RowKernels& r, uint32_t* d) { r.coverageDestRow(d, c, n, sdir, destColour); },
                  "coverage dest");
            check([&](const nx::RowKernels& r, uint32_t* d) { r.storeRow(d, n, colour); }, "store");
          }
        }
  }
}

// Source-alpha rows at the opacities with their own code paths (0, full) and
// between, both multipliers, every mode and direction: every source alpha
// appears over random destinations, with whole vectors of transparent and of
// opaque pixels (skipped and copied) and vectors mixing the two.
TEST(SimdEquivalence, SourceAlphaRowsOnEveryAlphaAndOpacity) {
  const auto tables = test::AvailableKernels();
  if (tables.size() == 1) GTEST_SKIP() << "no SIMD kernels on this machine";
  std::mt19937 rng(13);
  const int n = 1024 + 13;  // not a whole number of vectors
  std::vector<uint32_t> src(n + 16), dst(n), a, b;
  for (int i = 0; i < n + 16; ++i) {
    const uint32_t colour = rng() & 0x00FFFFFFu;
    const int block = (i / 32) % 4;  // 32-pixel runs: random, transparent, opaque, mixed 0/255
    const uint32_t alpha = block == 0 ? uint32_t(i & 0xFF) : block == 1 ? 0 : block == 2 ? 255 : (rng() & 1) * 255;
    src[i] = (alpha << 24) | colour;
  }
  for (auto& v : dst) v = rng();
  const nx::RowKernels& ref = nx::ScalarKernels();
  for (size_t k = 1; k < tables.size(); ++k)
    for (uint32_t op : {0u, 1u, 2u, 127u, 128u, 254u, 255u})
      for (int thresholded : {0, 1})
        for (int sdir : {1, -1})
          for (int mode = 0; mode < 7; ++mode)
            for (int off : {0, 3}) {
              const uint32_t* s = sdir == 1 ? &src[off] : &src[n - 1 + off];
              a = dst;
              b = dst;
              ref.alphaRow[mode](a.data(), s, n - off, sdir, op, thresholded);
              tables[k]->alphaRow[mode](b.data(), s, n - off, sdir, op, thresholded);
              ASSERT_EQ(a, b) << tables[k]->name << " mode " << mode << " opacity " << op << " thresholded "
                              << thresholded << " dir " << sdir << " off " << off;
            }
}

// Destination-alpha compositing takes the source's share from arithmetic where
// that is exact and from the table elsewhere, and changes only the alpha where
// the destination already has the source colour: every pair of destination
// alpha and effective alpha, through both kinds of source, over destinations
// of other colours and of the source colour (each outline pass after the first).
TEST(SimdEquivalence, DestinationAlphaOnEveryPairOfAlphas) {
  const auto tables = test::AvailableKernels();
  if (tables.size() == 1) GTEST_SKIP() << "no SIMD kernels on this machine";
  for (bool sameColour : {false, true}) {
  SCOPED_TRACE(sameColour ? "destination in the source colour" : "destination in other colours");
  std::mt19937 rng(11);
  const int n = 256 * 256;
  const uint32_t coverageColour = 0xFF6699CCu;
  std::vector<uint32_t> dst(n), src(n);
  std::vector<uint8_t> cov(n);
  for (int i = 0; i < n; ++i) {
    src[i] = (uint32_t(i & 0xFF) << 24) | (rng() & 0x00FFFFFFu);
    dst[i] = (uint32_t(i >> 8) << 24) | (sameColour ? src[i] & 0x00FFFFFFu : rng() & 0x00FFFFFFu);
    cov[i] = uint8_t(i);
  }
  for (size_t k = 1; k < tables.size(); ++k) {
    auto a = dst, b = dst;
    nx::ScalarKernels().destAlphaRow(a.data(), src.data(), n, 1, 255, 1);
    tables[k]->destAlphaRow(b.data(), src.data(), n, 1, 255, 1);
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(a[i], b[i]) << tables[k]->name << " destination alpha " << (i >> 8) << " source alpha " << (i & 0xFF);
    a = dst, b = dst;
    if (sameColour)
      for (auto& v : a) v = (v & 0xFF000000u) | (coverageColour & 0x00FFFFFFu);
    b = a;
    nx::ScalarKernels().coverageDestRow(a.data(), cov.data(), n, 1, coverageColour);
    tables[k]->coverageDestRow(b.data(), cov.data(), n, 1, coverageColour);
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(a[i], b[i]) << tables[k]->name << " destination alpha " << (i >> 8) << " coverage " << (i & 0xFF);
  }
  }
}

// The fused outline row is four coverage passes of one colour: over pixels
// that have the colour or are transparent, every table must give what the four
// passes give, and every table must refuse (writing nothing) a row holding a
// pixel of another colour. One long row puts every destination alpha under
// every coverage of the first pass.
TEST(SimdEquivalence, CoverageUnionRowsEqualFourPasses) {
  const auto tables = test::AvailableKernels();
  const nx::RowKernels& ref = nx::ScalarKernels();
  std::mt19937 rng(17);
  auto fourPasses = [&](std::vector<uint32_t> d, const uint8_t* const* c, int n, uint32_t colour) {
    for (int k = 0; k < 4; ++k) ref.coverageDestRow(d.data(), c[k], n, 1, colour);
    return d;
  };
  for (uint32_t colour : {0xFF336699u, 0x80336699u, 0x01336699u, 0x00336699u}) {
    for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 26, 31, 40, 65536}) {
      std::vector<uint32_t> dst(n);
      std::vector<std::vector<uint8_t>> cov(4, std::vector<uint8_t>(n));
      for (int i = 0; i < n; ++i) {
        const uint32_t alpha = n == 65536 ? uint32_t(i >> 8) : (rng() % 3 == 0 ? 0 : rng() & 0xFF);
        dst[i] = alpha << 24 | (alpha == 0 ? rng() & 0x00FFFFFFu : colour & 0x00FFFFFFu);
        for (int k = 0; k < 4; ++k) cov[k][i] = n == 65536 && k == 0 ? uint8_t(i) : rng() % 4 == 0 ? 0 : uint8_t(rng());
      }
      const uint8_t* c[4] = {cov[0].data(), cov[1].data(), cov[2].data(), cov[3].data()};
      const std::vector<uint32_t> expected = fourPasses(dst, c, n, colour);
      for (const nx::RowKernels* table : tables) {
        std::vector<uint32_t> got = dst;
        ASSERT_TRUE(table->coverageUnionRow(got.data(), c, n, colour)) << table->name << " n " << n;
        for (int i = 0; i < n; ++i)
          ASSERT_EQ(got[i], expected[i]) << table->name << " colour " << std::hex << colour << std::dec << " n " << n
                                         << " at " << i;
      }
      if (n == 0) continue;
      std::vector<uint32_t> foreign = dst;
      foreign[rng() % n] = 0x10000000u | ((colour + 1) & 0x00FFFFFFu);
      for (const nx::RowKernels* table : tables) {
        std::vector<uint32_t> got = foreign;
        EXPECT_FALSE(table->coverageUnionRow(got.data(), c, n, colour)) << table->name << " n " << n;
        EXPECT_EQ(got, foreign) << table->name << " n " << n;
      }
    }
  }
}

// 24-bit rows widened by every table equal the plain per-pixel formula, at
// every length and byte offset: from a row that ends its buffer (a read past
// its 3n bytes shows under the address sanitizer), and in place, the 24-bit
// copy lying n + 16 bytes above the 32-bit row in one buffer.
TEST(SimdEquivalence, Widen24RowsSeparateAndInPlace) {
  const auto tables = test::AvailableKernels();
  std::mt19937 rng(29);
  for (const nx::RowKernels* table : tables) {
    for (int n = 0; n < 200; n += (n < 70 ? 1 : 13)) {
      for (int off = 0; off < 4; ++off) {
        std::vector<uint8_t> bytes(size_t(3 * n + off));
        for (auto& v : bytes) v = uint8_t(rng());
        const uint8_t* s = bytes.data() + off;
        std::vector<uint32_t> expected(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
          expected[size_t(i)] = 0xFF000000u | uint32_t(s[3 * i + 2]) << 16 | uint32_t(s[3 * i + 1]) << 8 | s[3 * i];
        std::vector<uint32_t> got(size_t(n), 0x12345678u);
        table->widen24Row(got.data(), s, n);
        ASSERT_EQ(got, expected) << table->name << " n " << n << " off " << off;

        // In place: 4n bytes of destination, the source n + 16 bytes above it.
        std::vector<uint8_t> shared(size_t(4 * n + n + 16 + 3 * n + 4));
        uint8_t* d = shared.data();
        uint8_t* placed = d + n + 16 + off;
        if (n) std::memcpy(placed, s, size_t(3 * n));
        table->widen24Row(reinterpret_cast<uint32_t*>(d), placed, n);
        std::vector<uint32_t> inPlace(static_cast<size_t>(n));
        if (n) std::memcpy(inPlace.data(), d, size_t(4 * n));
        ASSERT_EQ(inPlace, expected) << table->name << " in place, n " << n << " off " << off;
      }
    }
  }
}

TEST(KernelChoice, ForcedPathsAndTheDefault) {
  const auto tables = test::AvailableKernels();
  EXPECT_STREQ(nx::ChooseKernels("scalar").name, "scalar");
  EXPECT_STREQ(nx::ChooseKernels(nullptr).name, tables.back()->name) << "the best the CPU runs";
  EXPECT_STREQ(nx::ChooseKernels("no-such-path").name, tables.back()->name);
  for (const nx::RowKernels* k : tables) EXPECT_STREQ(nx::ChooseKernels(k->name).name, k->name);
}

}  // namespace
}  // namespace tavok
