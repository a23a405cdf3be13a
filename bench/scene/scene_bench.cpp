// The heavy scene: 10, 100 and 300 full-screen 32-bit layers with varied
// alpha, every one moving each frame, updated and presented per iteration;
// beside it a cold memcpy of the same bytes (one 800x600 frame per layer,
// each from its own buffer, so none is in cache): the memory-bandwidth bound
// of reading every layer once. Variants take the old top-first row walk, the
// AVX2 table and the old 8-row bands, for before/after figures from the same
// run. And the memory 300 layers take, on one pack and each on its own file.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/scratch_folder.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/layer_update.h"
#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_row_order.h"
#include "tests/graphics_display/pack_builder.h"
#include "tests/graphics_sprite/fake_window.h"

namespace tavok {
namespace {

constexpr int kW = 800, kH = 600;
constexpr size_t kFrameBytes = size_t(kW) * kH * 4;

// A picture whose alpha runs through every value, with opaque and clear runs.
std::vector<uint8_t> AlphaPicture() {
  return testing::PictureBitmap(
      kW, kH,
      [](int x, int y) {
        const uint32_t a = (x / 40 + y / 30) % 4 == 0 ? 0 : (x / 40 + y / 30) % 4 == 1 ? 255 : uint32_t(x + y) & 0xFF;
        return a << 24 | uint32_t(x * 3 & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
      },
      32);
}

enum Variant { kNow = 0, kTopFirst = 1, kAvx2 = 2, kEightRowBands = 3 };

// Layer i's pack: its own file (a link to the same bytes under another
// name), so that no two layers share a decoded picture and every layer is
// read from memory.
std::string OwnFile(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "layer%03d.mgr", i);
  return name;
}

void WriteOwnFiles(const ScratchFolder& work, int layers) {
  for (int i = 0; i < layers; ++i) std::filesystem::create_symlink("layer.mgr", work.dir / OwnFile(i));
}

// Every layer a few pixels elsewhere each frame.
void MoveEveryLayer(EngineContext& ctx, int layers, int frame) {
  for (int i = 0; i < layers; ++i) {
    LayerSlot& s = ctx.display.layers[size_t(i)];
    s.x = (frame + i) % 9 - 4;
    s.y = (frame * 3 + i) % 7 - 3;
    s.positionSet = 1;
  }
}

void LoadLayers(EngineContext& ctx, int layers, bool ownFiles) {
  for (int i = 0; i < layers; ++i) {
    LayerSlot& s = ctx.display.layers[size_t(i)];
    const std::string name = ownFiles ? OwnFile(i) : "layer.mgr";
    SetLayerName(s.name, name.c_str(), name.size());
    s.reloadPending = 1;
    s.positionSet = 1;
  }
  UpdateLayers(ctx);
  PresentFrame(ctx);
}

// The heavy scene loaded and shown once: every layer on its own file, in
// bands of `bandRows` rows (0: the window's own).
struct HeavyScene {
  explicit HeavyScene(int layers, int bandRows = 0) : work("tavok-bench-scene"), ctx(new EngineContext) {
    work.Write("layer.mgr", testing::Pack({AlphaPicture()}));
    WriteOwnFiles(work, layers);
    SetupDisplayOn(*ctx, &window);
    if (bandRows) ctx->display.screen->SetBandRows(bandRows);
    LoadLayers(*ctx, layers, true);
  }
  ScratchFolder work;
  testing::FakeWindow window;
  std::unique_ptr<EngineContext> ctx;
};

void BM_HeavyScene(benchmark::State& state) {
  const int layers = int(state.range(0));
  const Variant variant = Variant(state.range(1));
  if (variant == kAvx2 && !nx::Avx2Kernels()) {
    state.SkipWithError("no AVX2 here");
    return;
  }
  HeavyScene scene(layers, variant == kEightRowBands ? 8 : 0);
  EngineContext* ctx = scene.ctx.get();
  testing::FakeWindow& window = scene.window;
  nx::MemoryOrderWalk() = variant != kTopFirst;
  if (variant == kAvx2) nx::SetActiveKernels(nx::Avx2Kernels());
  int frame = 0;
  for (auto _ : state) {
    MoveEveryLayer(*ctx, layers, frame);
    UpdateLayers(*ctx);
    PresentFrame(*ctx);
    ++frame;
    benchmark::DoNotOptimize(window.frame.data());
  }
  nx::MemoryOrderWalk() = true;
  nx::SetActiveKernels(nullptr);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(layers) * int64_t(kFrameBytes));
}
BENCHMARK(BM_HeavyScene)
    ->ArgNames({"layers", "variant"})
    ->ArgsProduct({{10, 100, 300}, {kNow, kTopFirst, kAvx2, kEightRowBands}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One frame's bytes from each of `layers` buffers into one destination.
void BM_ColdMemcpy(benchmark::State& state) {
  const int layers = int(state.range(0));
  std::vector<std::unique_ptr<uint8_t[]>> from;
  for (int i = 0; i < layers; ++i) {
    from.emplace_back(new uint8_t[kFrameBytes]);
    std::memset(from.back().get(), i, kFrameBytes);
  }
  std::unique_ptr<uint8_t[]> to(new uint8_t[kFrameBytes]);
  for (auto _ : state) {
    for (int i = 0; i < layers; ++i) std::memcpy(to.get(), from[size_t(i)].get(), kFrameBytes);
    benchmark::DoNotOptimize(to.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(layers) * int64_t(kFrameBytes));
}
BENCHMARK(BM_ColdMemcpy)->ArgName("layers")->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The heavy scene's frame and the cold memcpy of the same bytes, one after
// the other in every iteration, so that both see the same load: the time is
// the frame's, `vs_memcpy` the ratio of the two sums.
void BM_HeavySceneBesideMemcpy(benchmark::State& state) {
  const int layers = int(state.range(0));
  HeavyScene scene(layers, int(state.range(1)));
  EngineContext* ctx = scene.ctx.get();
  testing::FakeWindow& window = scene.window;
  std::vector<std::unique_ptr<uint8_t[]>> from;
  for (int i = 0; i < layers; ++i) {
    from.emplace_back(new uint8_t[kFrameBytes]);
    std::memset(from.back().get(), i, kFrameBytes);
  }
  std::unique_ptr<uint8_t[]> to(new uint8_t[kFrameBytes]);
  double frames = 0, copies = 0;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    MoveEveryLayer(*ctx, layers, frame++);
    UpdateLayers(*ctx);
    PresentFrame(*ctx);
    benchmark::DoNotOptimize(window.frame.data());
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < layers; ++i) std::memcpy(to.get(), from[size_t(i)].get(), kFrameBytes);
    benchmark::DoNotOptimize(to.get());
    const auto t2 = std::chrono::steady_clock::now();
    const double f = std::chrono::duration<double>(t1 - t0).count();
    frames += f;
    copies += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(f);
  }
  state.counters["vs_memcpy"] = copies > 0 ? frames / copies : 0;
}
BENCHMARK(BM_HeavySceneBesideMemcpy)
    ->ArgNames({"layers", "band_rows"})
    ->ArgsProduct({{100, 300}, {0, 200}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Bytes the allocator hands out (heap and mapped blocks).
size_t AllocatedBytes() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// What each of 300 loaded layers adds to the allocator's bytes, after the
// first frame: all on one full-screen 32-bit pack (arg 0), which they share
// with its decoded picture, or each on its own file (arg 1).
void BM_LayerMemory(benchmark::State& state) {
  constexpr int kLayers = 300;
  const bool ownFiles = state.range(0) == 1;
  ScratchFolder work("tavok-bench-scene-memory");
  const std::vector<uint8_t> pack = testing::Pack({AlphaPicture()});
  work.Write("layer.mgr", pack);
  if (ownFiles) WriteOwnFiles(work, kLayers);
  double perLayer = 0;
  for (auto _ : state) {
    testing::FakeWindow window;
    auto ctx = std::make_unique<EngineContext>();
    SetupDisplayOn(*ctx, &window);
    PresentFrame(*ctx);
    const size_t before = AllocatedBytes();
    LoadLayers(*ctx, kLayers, ownFiles);
    perLayer = (double(AllocatedBytes()) - double(before)) / kLayers;
    benchmark::DoNotOptimize(window.frame.data());
  }
  state.counters["bytes_per_layer"] = perLayer;
  state.counters["pack_bytes"] = double(pack.size());
}
BENCHMARK(BM_LayerMemory)->ArgName("own_files")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavok
