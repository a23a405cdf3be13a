// The layer update and present of a scene of 30 loaded layers, 10 of them
// moving, per frame; and decoding a full-screen 24-bit cell beside liblzf's
// raw decompression of the same block; and a title screen's start, whose
// pass loads several pictures.
#include <benchmark/benchmark.h>
#include <lzf.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/scratch_folder.h"
#include "common/bytes.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/layer_store.h"
#include "graphics/display/layer_update.h"
#include "graphics/nx/image_pack.h"
#include "tests/graphics_display/pack_builder.h"
#include "tests/graphics_sprite/fake_window.h"

namespace tavok {
namespace {

void BM_UpdateAndPresent30Layers10Moving(benchmark::State& state) {
  ScratchFolder work("tavok-bench-layers");
  work.Write("bg.mgr", testing::Pack({testing::BusyBitmap(800, 600, 1)}));
  work.Write("chara.mgr", testing::Pack({testing::SolidBitmap(200, 400, 0x80FF8040, 32)}));
  work.Write("small.mgr", testing::Pack({testing::SolidBitmap(64, 64, 0xFF20A0F0)}));
  testing::FakeWindow window;
  auto ctx = std::make_unique<EngineContext>();
  SetupDisplayOn(*ctx, &window);
  auto& layers = ctx->display.layers;
  SetLayerName(layers[0].name, "bg.mgr", 6);
  for (int i = 0; i < 30; ++i) {
    LayerSlot& s = layers[size_t(i)];
    if (i > 0) SetLayerName(s.name, i < 10 ? "chara.mgr" : "small.mgr", i < 10 ? 9 : 9);
    s.reloadPending = 1;
    s.x = (i * 53) % 700;
    s.y = (i * 31) % 500;
    s.positionSet = 1;
  }
  UpdateLayers(*ctx);
  PresentFrame(*ctx);
  int frame = 0;
  for (auto _ : state) {
    for (int i = 20; i < 30; ++i) {
      LayerSlot& s = layers[size_t(i)];
      if (!s.moveActive) {
        s.moveActive = 1;
        s.moveCounter = 0;
        s.moveFrames = 30;
        s.moveTargetX = (frame * 17 + i * 40) % 736;
        s.moveTargetY = (frame * 11 + i * 20) % 536;
      }
    }
    UpdateLayers(*ctx);
    PresentFrame(*ctx);
    ++frame;
    benchmark::DoNotOptimize(window.frame.data());
  }
}
BENCHMARK(BM_UpdateAndPresent30Layers10Moving)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> FullScreenPack() { return testing::Pack({testing::BusyBitmap(800, 600, 9)}); }

void BM_DecodeFullScreen24BitCell(benchmark::State& state) {
  std::vector<uint8_t> pack = FullScreenPack();
  for (auto _ : state) {
    std::unique_ptr<CNxSurface> s = nx::DecodePackCell(pack, 1);
    benchmark::DoNotOptimize(s.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LoadU32(&pack[2])));
}
BENCHMARK(BM_DecodeFullScreen24BitCell)->Unit(benchmark::kMillisecond);

// A 32-bit cell (alpha kept): the rows are copied as they are.
std::vector<uint8_t> FullScreen32BitPack() {
  return testing::Pack({testing::PictureBitmap(
      800, 600, [](int x, int y) { return uint32_t(x * 7 + y) << 24 | uint32_t(x ^ y) << 8 | uint32_t(y & 0xFF); }, 32)});
}

void BM_DecodeFullScreen32BitCell(benchmark::State& state) {
  std::vector<uint8_t> pack = FullScreen32BitPack();
  for (auto _ : state) {
    std::unique_ptr<CNxSurface> s = nx::DecodePackCell(pack, 1);
    benchmark::DoNotOptimize(s.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LoadU32(&pack[2])));
}
BENCHMARK(BM_DecodeFullScreen32BitCell)->Unit(benchmark::kMillisecond);

// Raw liblzf on the cell of the 24-bit pack (arg 24) or the 32-bit one (32).
void BM_LiblzfRawDecompressOfTheSameCell(benchmark::State& state) {
  std::vector<uint8_t> pack = state.range(0) == 32 ? FullScreen32BitPack() : FullScreenPack();
  uint32_t unpacked = LoadU32(&pack[2]), packed = LoadU32(&pack[6]);
  std::vector<uint8_t> out(unpacked);
  for (auto _ : state) {
    unsigned n = lzf_decompress(&pack[10], packed, out.data(), unpacked);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(unpacked));
}
BENCHMARK(BM_LiblzfRawDecompressOfTheSameCell)->ArgName("bits")->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// Decoding a cell and raw liblzf on the same block, one after the other in
// every iteration, so that both see the same load: the time is the decode's,
// `vs_liblzf` the ratio of the two sums (arg: the cell's bits).
void BM_CellDecodeBesideLiblzf(benchmark::State& state) {
  const std::vector<uint8_t> pack = state.range(0) == 32 ? FullScreen32BitPack() : FullScreenPack();
  const uint32_t unpacked = LoadU32(&pack[2]), packed = LoadU32(&pack[6]);
  std::vector<uint8_t> out(unpacked);
  double ours = 0, raw = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<CNxSurface> s = nx::DecodePackCell(pack, 1);
    benchmark::DoNotOptimize(s.get());
    const auto t1 = std::chrono::steady_clock::now();
    unsigned n = lzf_decompress(&pack[10], packed, out.data(), unpacked);
    benchmark::DoNotOptimize(n);
    const auto t2 = std::chrono::steady_clock::now();
    const double decode = std::chrono::duration<double>(t1 - t0).count();
    ours += decode;
    raw += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(decode);
  }
  state.counters["vs_liblzf"] = raw > 0 ? ours / raw : 0;
}
BENCHMARK(BM_CellDecodeBesideLiblzf)->ArgName("bits")->Arg(24)->Arg(32)->UseManualTime()->Unit(benchmark::kMillisecond);

// A title screen's start: a full-screen 24-bit picture, a 32-bit band and
// one button on four layers, loaded in one pass. Real time per scene start;
// emptying the layers again is not timed.
void BM_ScenePassLoadingPictures(benchmark::State& state) {
  ScratchFolder work("tavok-bench-scene-start");
  work.Write("title.mgr", testing::Pack({testing::BusyBitmap(800, 600, 3)}));
  work.Write("band.mgr", testing::Pack({testing::PictureBitmap(
                             800, 200, [](int x, int y) { return uint32_t(x + y) << 24 | uint32_t(x * 3 ^ y); }, 32)}));
  work.Write("button.mgr", testing::Pack({testing::SolidBitmap(200, 40, 0xC0FFFFFF, 32),
                                          testing::SolidBitmap(200, 40, 0xFFFFE080, 32)}));
  testing::FakeWindow window;
  auto ctx = std::make_unique<EngineContext>();
  SetupDisplayOn(*ctx, &window);
  const std::pair<int, const char*> scene[] = {{0, "title.mgr"}, {1, "band.mgr"},  {29, "button.mgr"},
                                               {30, "button.mgr"}, {31, "button.mgr"}, {32, "button.mgr"}};
  for (auto _ : state) {
    for (const auto& [i, name] : scene) {
      SetLayerName(ctx->display.layers[size_t(i)].name, name, std::strlen(name));
      ctx->display.layers[size_t(i)].reloadPending = 1;
    }
    const auto start = std::chrono::steady_clock::now();
    UpdateLayers(*ctx);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    for (const auto& [i, name] : scene) ClearLayer(ctx->display, i);
  }
}
BENCHMARK(BM_ScenePassLoadingPictures)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavok
