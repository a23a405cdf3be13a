// Each blitter routine on an 800x600 frame, beside memcpy of the same bytes and
// beside pixman doing the nearest equivalent operation, in the same run. After
// the usual table it prints the ratios the blitter is held to.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_surface.h"

namespace tavok {
namespace {

// The small source is 640x480, so stretching it to the frame enlarges both sides by 1.25.
constexpr int kW = 800, kH = 600, kSW = 640, kSH = 480;
constexpr int64_t kPixels = int64_t(kW) * kH;

// Fills a new surface from a fixed seed, so the same pixels, and with them the same data-dependent
// branches, come back in every run. Depth 8 gets one random byte per pixel; otherwise whole 32-bit
// words are written.
std::unique_ptr<CNxSurface> Random(int depth, int w, int h, uint32_t seed, bool premultiply = false) {
  auto s = std::make_unique<CNxSurface>(depth);
  s->Create(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    if (depth == 8) {
      for (int x = 0; x < w; ++x) *s->Pixel8(x, y) = uint8_t(rng());
      continue;
    }
    for (int x = 0; x < w; ++x) {
      uint32_t v = rng();
      if (premultiply) {
        // Scales each colour byte by alpha, rounding down, so no colour exceeds its alpha. For
        // 0x80FF4000 alpha is 128: 255 becomes 128, 64 becomes 32 and 0 stays 0, giving
        // 0x80802000.
        const uint32_t a = v >> 24;
        uint32_t out = a << 24;
        for (int sh = 0; sh < 24; sh += 8) out |= (((v >> sh) & 0xFF) * a / 255) << sh;
        v = out;
      }
      *s->Pixel32(x, y) = v;
    }
  }
  return s;
}

// A pixman view of a surface's pixels (top row first, signed stride).
pixman_image_t* View(const CNxSurface& s, pixman_format_code_t format) {
  // pixman wants a positive stride from the first row in memory: the bottom-up
  // layout is described from the top row with a negative stride.
  return pixman_image_create_bits(format, s.GetWidth(), s.GetHeight(), reinterpret_cast<uint32_t*>(s.GetRow(0)),
                                  s.GetPitch());
}

// One set of inputs for all the full-frame benchmarks, each with its own seed so that no two
// surfaces hold the same pixels. dst is written by one benchmark after another and is not reset
// between them.
struct Frame {
  std::unique_ptr<CNxSurface> dst = Random(32, kW, kH, 1);
  std::unique_ptr<CNxSurface> src = Random(32, kW, kH, 2);
  std::unique_ptr<CNxSurface> srcPremul = Random(32, kW, kH, 3, true);
  std::unique_ptr<CNxSurface> small = Random(32, kSW, kSH, 4);
  std::unique_ptr<CNxSurface> coverage = Random(8, kW, kH, 5);
  std::unique_ptr<CNxSurface> rule = Random(8, kW, kH, 6);
};

// Built on first use and kept until exit, so the cost of filling the surfaces falls outside the
// timed loops.
Frame& Shared() {
  static Frame frame;
  return frame;
}

// Maps the benchmark's "isa" argument to a kernel table: 1 to 3 name the vector sets and other
// values give the scalar one. A null result means the table cannot be used here, and callers must
// test for it; for AVX-512 the processor is asked before the table is.
const nx::RowKernels* KernelsFor(int64_t which) {
  if (which == 1) return nx::Sse2Kernels();
  if (which == 2) return nx::Avx2Kernels();
  if (which == 3) return nx::CpuRunsAvx512() ? nx::Avx512Kernels() : nullptr;
  return &nx::ScalarKernels();
}

// Counts one whole 32-bit frame per iteration: 480,000 pixels and 1,920,000 bytes written. Source
// bytes are not included.
void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.SetBytesProcessed(state.iterations() * kPixels * 4);
}

// Our routines, run on the kernel table given by the benchmark argument.
template <typename Setup>
void Ours(benchmark::State& state, Setup setup) {
  // The setup callback runs once, before timing, and adjusts a plain full-frame copy into the
  // operation wanted. It receives the source pointer by reference, so it can swap in another
  // surface as well as change the flags and the source rectangle.
  Frame& f = Shared();
  const nx::RowKernels* k = KernelsFor(state.range(0));
  if (!k) {
    state.SkipWithError("kernel table not built");
    return;
  }
  // The active table is global state, so it is set for this run and cleared after the loop.
  // Otherwise the choice would carry over into later benchmarks that select none, such as
  // BM_FillRect8.
  nx::SetActiveKernels(k);
  NxBlt b;
  NxRect dr{0, 0, kW, kH}, sr{0, 0, kW, kH};
  const CNxSurface* src = f.src.get();
  setup(f, b, sr, src);
  for (auto _ : state) {
    if (!f.dst->Blt(&dr, src, &sr, &b)) {
      state.SkipWithError("blit failed");
      break;
    }
    // Makes the compiler treat the written pixels as observed, so the work of an iteration cannot
    // be dropped.
    benchmark::ClobberMemory();
  }
  nx::SetActiveKernels(nullptr);
  Finish(state);
}

void BM_Copy(benchmark::State& s) { Ours(s, [](Frame&, NxBlt&, NxRect&, const CNxSurface*&) {}); }
void BM_OpacityBlend(benchmark::State& s) {
  // An opacity of 128 is about half, matching the constant mask that pixman is given in
  // kOverConstMask.
  Ours(s, [](Frame&, NxBlt& b, NxRect&, const CNxSurface*&) { b.flags = kNxBltOpacity; b.opacity = 128; });
}
void BM_SourceAlphaBlend(benchmark::State& s) {
  Ours(s, [](Frame&, NxBlt& b, NxRect&, const CNxSurface*&) { b.flags = kNxBltSrcAlpha; });
}
void BM_Add(benchmark::State& s) {
  Ours(s, [](Frame&, NxBlt& b, NxRect&, const CNxSurface*&) { b.flags = kNxBlendAdd; });
}
void BM_ColourThroughCoverage(benchmark::State& s) {
  // Here the source is the 8-bit coverage plane and the colour comes from the blit settings. The
  // colour equals the solid one used for pixman's kSolidA8, so both sides do comparable work.
  Ours(s, [](Frame& f, NxBlt& b, NxRect&, const CNxSurface*& src) {
    b.flags = kNxBltColourFill | kNxBltSrcAlpha;
    b.colour = 0xFF336699;
    src = f.coverage.get();
  });
}
void BM_StretchNearest(benchmark::State& s) {
  // Only the source rectangle shrinks; the destination stays the full frame, and that difference
  // in size is what asks for scaling.
  Ours(s, [](Frame& f, NxBlt&, NxRect& sr, const CNxSurface*& src) {
    sr = {0, 0, kSW, kSH};
    src = f.small.get();
  });
}
void BM_StretchSmooth(benchmark::State& s) {
  Ours(s, [](Frame& f, NxBlt& b, NxRect& sr, const CNxSurface*& src) {
    b.flags = kNxBltSmooth;
    sr = {0, 0, kSW, kSH};
    src = f.small.get();
  });
}
void BM_RuleTransition(benchmark::State& s) {
  // The rule plane is a third input beside source and destination, with the same size as the
  // frame, so each iteration reads 9 bytes per pixel if all three are read in full.
  Ours(s, [](Frame& f, NxBlt& b, NxRect&, const CNxSurface*&) {
    b.flags = kNxBltRule;
    b.colour = 200;
    b.vague = 64;
    b.rule = f.rule.get();
  });
}

void BM_Blur(benchmark::State& s) {
  Ours(s, [](Frame&, NxBlt& b, NxRect&, const CNxSurface*&) {
    b.flags = kNxBltBlur | kNxBltSrcAlpha;
    b.blurRadius = 4;
  });
}
void BM_TextOntoDestAlpha(benchmark::State& s) {
  Ours(s, [](Frame& f, NxBlt& b, NxRect&, const CNxSurface*& src) {
    b.flags = kNxBltColourFill | kNxBltSrcAlpha | kNxBltDestAlpha;
    b.colour = 0xFFFFFFFF;
    src = f.coverage.get();
  });
}

// The destination-alpha routines the text drawers and layers use.
void BM_OpacityDestAlpha(benchmark::State& s) {
  Ours(s, [](Frame&, NxBlt& b, NxRect&, const CNxSurface*&) { b.flags = kNxBltOpacity | kNxBltDestAlpha; b.opacity = 128; });
}
void BM_AlphaDestAlpha(benchmark::State& s) {
  Ours(s, [](Frame&, NxBlt& b, NxRect&, const CNxSurface*&) { b.flags = kNxBltSrcAlpha | kNxBltDestAlpha; });
}
void BM_ColourDestAlpha(benchmark::State& s) {
  Ours(s, [](Frame&, NxBlt& b, NxRect&, const CNxSurface*&) {
    b.flags = kNxBltColourFill | kNxBltDestAlpha;
    // The top byte, 0x80, is an alpha of 128, so the fill has to blend instead of just storing the
    // colour.
    b.colour = 0x80336699;
  });
}

// Fills of the whole frame: plain (the word stored), and blended (mode 0,
// colour alpha 128). FillRect itself takes no kernel table argument beyond
// the active one, so the table is switched as for the blits.
void BM_FillRect32(benchmark::State& state) {
  Frame& f = Shared();
  const nx::RowKernels* k = KernelsFor(state.range(0));
  if (!k) return state.SkipWithError("kernel table not built");
  nx::SetActiveKernels(k);
  for (auto _ : state) {
    f.dst->FillRect(nullptr, 0xFF123456u);
    benchmark::ClobberMemory();
  }
  nx::SetActiveKernels(nullptr);
  Finish(state);
}
void BM_FillRect8(benchmark::State& state) {
  Frame& f = Shared();
  for (auto _ : state) {
    // The shared rule surface doubles as the 8-bit target, and its random bytes are lost here.
    // BM_RuleTransition is registered earlier, so in the default order it has already run on the
    // random ones.
    f.rule->FillRect(nullptr, 0x5Au);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  // One byte per pixel here, which is why Finish, with its four, is not used.
  state.SetBytesProcessed(state.iterations() * kPixels);
}
void BM_ColourFillBlended(benchmark::State& s) {
  Ours(s, [](Frame&, NxBlt& b, NxRect&, const CNxSurface*&) {
    b.flags = kNxBltColourFill;
    b.colour = 0x80336699;
  });
}

// What the message drawer does per character: clear a 24x24 cell, then draw a
// 22x22 coverage mask five times onto destination alpha (four outline passes
// and the face). Small blits, so the fixed cost per blit counts as much as
// the rate per pixel. Time per character; items are pixels composited.
void BM_GlyphWithOutline(benchmark::State& state) {
  const nx::RowKernels* k = KernelsFor(state.range(0));
  if (!k) return state.SkipWithError("kernel table not built");
  nx::SetActiveKernels(k);
  auto dst = Random(32, 64, 64, 7);
  auto glyph = std::make_unique<CNxSurface>(8);
  glyph->Create(22, 22);
  // Imitates a glyph's mix of empty, solid and edge pixels. Diagonals where (x + y) % 5 is 0 or 1
  // are empty, about two fifths of the mask; of the rest, roughly two thirds are 246 and one third
  // random.
  std::mt19937 rng(8);
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 22; ++x) *glyph->Pixel8(x, y) = (x + y) % 5 < 2 ? 0 : rng() % 3 ? 246 : uint8_t(rng());
  // The cell just holds all the passes: offsets of -1 to 1 around 21 start the 22-pixel mask at 20
  // to 22, so it ends at 44 at the latest, the cell's far edge.
  const NxRect cell{20, 20, 44, 44}, src{0, 0, 22, 22};
  NxBlt b;
  b.flags = kNxBltColourFill | kNxBltSrcAlpha | kNxBltDestAlpha;
  for (auto _ : state) {
    // Clearing to alpha 0 each time makes every iteration composite onto the same empty cell
    // instead of piling up on the last character.
    dst->FillRect(&cell, 0x00FF0000u);
    const int offsets[5][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}};
    for (int pass = 0; pass < 5; ++pass) {
      // The four diagonal passes draw the black outline; the white face comes last so that it lies
      // on top.
      b.colour = pass < 4 ? 0xFF000000u : 0xFFFFFFFFu;
      dst->BltAt(21 + offsets[pass][0], 21 + offsets[pass][1], glyph.get(), &src, &b);
    }
    benchmark::ClobberMemory();
  }
  nx::SetActiveKernels(nullptr);
  // Five passes over 22x22 make 2,420 pixels per character. The clear is timed but not counted as
  // items.
  state.SetItemsProcessed(state.iterations() * 5 * 22 * 22);
}

// The rows are stored bottom-up, so the last row has the lowest address and the copy starts there.
// Treating the frame as one block relies on rows of 800 * 4 = 3200 bytes with no padding between
// them.
void BM_Memcpy(benchmark::State& state) {
  Frame& f = Shared();
  for (auto _ : state) {
    // The surface is one block: copy it as one.
    std::memcpy(f.dst->GetRow(kH - 1), f.src->GetRow(kH - 1), size_t(kPixels) * 4);
    benchmark::ClobberMemory();
  }
  Finish(state);
}

// The order is shared with kPixmanNames, the "op" range of BM_Pixman and the pixman column of the
// table in main. A new or moved case has to be changed in all of them.
enum PixmanCase { kSrc, kOverConstMask, kOverPremul, kAddOp, kSolidA8, kScaleNearest, kScaleBilinear, kOverA8 };

void BM_Pixman(benchmark::State& state) {
  Frame& f = Shared();
  const auto which = PixmanCase(state.range(0));
  pixman_image_t* dst = View(*f.dst, PIXMAN_a8r8g8b8);
  // OVER without a mask takes its source as premultiplied, so that case gets the surface prepared
  // that way.
  pixman_image_t* src = View(which == kOverPremul ? *f.srcPremul : *f.src, PIXMAN_a8r8g8b8);
  pixman_image_t* small = View(*f.small, PIXMAN_a8r8g8b8);
  pixman_image_t* a8 = View(*f.coverage, PIXMAN_a8);
  // pixman's colours have 16 bits per channel; repeating the byte widens it exactly, so 0x80
  // becomes 0x8080 and 0x33 becomes 0x3333.
  pixman_color_t half = {0, 0, 0, 0x8080}, colour = {0x3333, 0x6666, 0x9999, 0xFFFF};
  pixman_image_t* constMask = pixman_image_create_solid_fill(&half);
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  if (which == kScaleNearest || which == kScaleBilinear) {
    pixman_transform_t t;
    // The transform leads from destination to source, hence the ratio below one: 640 / 800 = 0.8,
    // and destination x 400 reads near source x 320.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(kSW) / kW), pixman_double_to_fixed(double(kSH) / kH));
    pixman_image_set_transform(small, &t);
    pixman_image_set_filter(small, which == kScaleNearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  for (auto _ : state) {
    // The switch is taken once per frame, not per pixel, so it weighs almost nothing against the
    // composite.
    switch (which) {
      case kSrc: pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH); break;
      case kOverConstMask:
        pixman_image_composite32(PIXMAN_OP_OVER, src, constMask, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        break;
      case kOverPremul: pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH); break;
      case kAddOp: pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH); break;
      case kSolidA8: pixman_image_composite32(PIXMAN_OP_OVER, solid, a8, dst, 0, 0, 0, 0, 0, 0, kW, kH); break;
      case kScaleNearest:
      case kScaleBilinear:
        pixman_image_composite32(PIXMAN_OP_SRC, small, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        break;
      case kOverA8: pixman_image_composite32(PIXMAN_OP_OVER, src, a8, dst, 0, 0, 0, 0, 0, 0, kW, kH); break;
    }
    benchmark::ClobberMemory();
  }
  // Releases pixman's own image objects. The pixel memory behind the views still belongs to the
  // surfaces.
  for (pixman_image_t* i : {dst, src, small, a8, constMask, solid}) pixman_image_unref(i);
  Finish(state);
}

const char* kPixmanNames[] = {"SRC", "OVER_const_mask", "OVER_premultiplied", "ADD",
                              "solid_through_a8", "scale_nearest", "scale_bilinear", "OVER_a8_mask"};

// Registers a run only for tables that exist here, so unavailable ones leave no skipped rows. The
// argument name becomes part of the run's name, as in "BM_Copy/isa:2", which main uses as its
// lookup key.
void KernelArgs(benchmark::internal::Benchmark* b) {
  b->ArgName("isa");
  for (int k = 0; k < 4; ++k)
    if (KernelsFor(k)) b->Arg(k);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_Copy)->Apply(KernelArgs);
BENCHMARK(BM_OpacityBlend)->Apply(KernelArgs);
BENCHMARK(BM_SourceAlphaBlend)->Apply(KernelArgs);
BENCHMARK(BM_Add)->Apply(KernelArgs);
BENCHMARK(BM_ColourThroughCoverage)->Apply(KernelArgs);
BENCHMARK(BM_StretchNearest)->Apply(KernelArgs);
BENCHMARK(BM_StretchSmooth)->Apply(KernelArgs);
BENCHMARK(BM_RuleTransition)->Apply(KernelArgs);
BENCHMARK(BM_Blur)->Apply(KernelArgs);
BENCHMARK(BM_TextOntoDestAlpha)->Apply(KernelArgs);
BENCHMARK(BM_OpacityDestAlpha)->Apply(KernelArgs);
BENCHMARK(BM_AlphaDestAlpha)->Apply(KernelArgs);
BENCHMARK(BM_ColourDestAlpha)->Apply(KernelArgs);
BENCHMARK(BM_FillRect32)->Apply(KernelArgs);
BENCHMARK(BM_FillRect8);
BENCHMARK(BM_ColourFillBlended)->Apply(KernelArgs);
BENCHMARK(BM_GlyphWithOutline)->Apply(KernelArgs);
// DenseRange includes both ends, so 0 to 7 covers all eight cases.
BENCHMARK(BM_Pixman)->DenseRange(0, 7)->ArgName("op");

// Collects the runs so the ratio table can be printed after the usual one.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps the columns aligned in either case, but leaves out colour codes when standard output is
  // not a terminal.
  RatioReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    // The base class still prints its table; the times are only noted on the side. Failed runs are
    // left out, and a later run of the same name replaces the earlier time.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> seconds;  // per iteration, in the run's time unit
};

}  // namespace

const nx::RowKernels* PublicKernelsFor(int64_t which) { return KernelsFor(which); }

}  // namespace tavok

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tavok::RatioReporter reporter;
  // Must finish before the map is read, since the reporter fills it while the benchmarks run.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.seconds;
  // Takes the highest table available, as text because it completes the run names looked up below.
  const char* best = tavok::PublicKernelsFor(3) ? "3" : tavok::PublicKernelsFor(2) ? "2" : tavok::PublicKernelsFor(1) ? "1" : "0";
  struct Row {
    const char* ours;
    int pixman;
    // The least speed-up over pixman that is wanted; 0 marks the row that is measured against
    // memcpy instead.
    double target;
  } rows[] = {{"BM_Copy", 0, 0}, {"BM_OpacityBlend", 1, 4.0}, {"BM_SourceAlphaBlend", 2, 2.5}, {"BM_Add", 3, 1.0},
              {"BM_ColourThroughCoverage", 4, 2.5}, {"BM_StretchNearest", 5, 1.5}, {"BM_StretchSmooth", 6, 2.0},
              {"BM_RuleTransition", 7, 1.5}};
  const double memcpyTime = t.count("BM_Memcpy") ? t["BM_Memcpy"] : 0;
  std::printf("\n%-26s %10s %10s %12s %12s %8s\n", "routine (best isa)", "Mpixel/s", "pixman", "vs pixman",
              "vs memcpy", "target");
  for (const Row& r : rows) {
    const std::string ours = std::string(r.ours) + "/isa:" + best;
    const std::string px = std::string("BM_Pixman/op:") + std::to_string(r.pixman);
    // A command-line filter can leave runs out. A row is printed only when its own time, pixman's
    // and memcpy's are all there, which also avoids dividing by a missing time.
    if (!t.count(ours) || !t.count(px) || !memcpyTime) continue;
    // Times are per iteration in nanoseconds (the default unit).
    const double mps = tavok::kPixels / t[ours] * 1e3, pps = tavok::kPixels / t[px] * 1e3;
    char target[16];
    if (r.target > 0) std::snprintf(target, sizeof target, ">= %.1fx", r.target);
    else std::snprintf(target, sizeof target, "memcpy .9");
    // Adding 3 skips the "BM_" prefix. The ratios divide the other time by ours, so above 1 means
    // the blitter is faster. Targets are only shown beside them: a missed one does not change the
    // exit status.
    std::printf("%-26s %10.0f %10.0f %11.2fx %11.2fx %8s  (%s)\n", r.ours + 3, mps, pps, t[px] / t[ours],
                memcpyTime / t[ours], target, tavok::kPixmanNames[r.pixman]);
  }
  benchmark::Shutdown();
  return 0;
}
