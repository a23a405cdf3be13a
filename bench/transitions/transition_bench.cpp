// One frame of every transition kind and screen effect on the 800x600
// screen: the step itself and the full repaint it causes, beside memcpy of
// one frame's pixels in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/transition.h"
#include "tests/graphics_display/pack_builder.h"
#include "tests/graphics_sprite/fake_window.h"

namespace tavok {
namespace {

constexpr int kFrames = 60;

// A picture with some structure (not one colour), so no blit degenerates.
std::vector<uint8_t> BusyBitmap(uint32_t seed) {
  std::vector<uint8_t> bmp = testing::SolidBitmap(800, 600, 0xFF000000u | seed);
  for (size_t i = 54; i < bmp.size(); ++i) bmp[i] = uint8_t((i * 7 / 5 + seed + (i / 2400) * 3) & 0xFF);
  return bmp;
}

struct Scene {
  Scene() {
    char tmpl[] = "/tmp/tavok-bench-transitions-XXXXXX";
    dir = mkdtemp(tmpl);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    Write("old.mgr", testing::Pack({BusyBitmap(1)}));
    Write("new.mgr", testing::Pack({BusyBitmap(90)}));
    ctx = std::make_unique<EngineContext>();
    SetupDisplayOn(*ctx, &window);
    Load("old.mgr");
    UpdateDisplay(*ctx);
    PresentFrame(*ctx);
    Load("new.mgr");
  }
  ~Scene() {
    ctx.reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  void Write(const char* name, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen((dir / name).c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  void Load(const char* name) {
    LayerSlot& s = ctx->display.layers[0];
    SetLayerName(s.name, name, std::strlen(name));
    s.reloadPending = 1;
  }
  // After the set-up: a rule picture of our own for the rule kinds.
  void GiveRule() {
    auto rule = std::make_unique<CNxSurface>(8);
    rule->Create(800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) *rule->Pixel8(x, y) = uint8_t((x * 255 / 800 + y * 3) & 0xFF);
    ctx->display.ruleSurface = std::move(rule);
  }
  // One frame of the running request; it wraps round before its end so
  // that every measured frame is a step (the set-up is not measured).
  void Frame() {
    TransitionRecord& r = ctx->display.transition;
    if (r.counter >= r.frames) r.counter = 1;
    UpdateDisplay(*ctx);
    PresentFrame(*ctx);
  }

  testing::FakeWindow window;
  std::unique_ptr<EngineContext> ctx;
  std::filesystem::path dir, previous;
};

void BM_MemcpyOfAFrame(benchmark::State& state) {
  std::vector<uint32_t> from(800 * 600, 0x12345678), to(800 * 600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * 4));
}
BENCHMARK(BM_MemcpyOfAFrame)->Unit(benchmark::kMicrosecond);

void BM_TransitionFrame(benchmark::State& state) {
  const int kind = int(state.range(0));
  Scene scene;
  StartTransition(*scene.ctx, kind, "", kFrames, 1);
  scene.Frame();  // set-up and step 1
  if (kind == 2 || kind == 46) {
    scene.ctx->display.transition.kind = kind;  // no rule pack here: ours instead
    scene.GiveRule();
  }
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_TransitionFrame)->DenseRange(0, 46)->Unit(benchmark::kMicrosecond);

void BM_ScreenEffectFrame(benchmark::State& state) {
  Scene scene;
  StartScreenEffect(*scene.ctx, int32_t(state.range(0)), kFrames, 1);
  scene.Frame();
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_ScreenEffectFrame)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The step alone, without the repaint, for the kinds that redraw pictures.
void BM_TransitionStepOnly(benchmark::State& state) {
  Scene scene;
  StartTransition(*scene.ctx, int32_t(state.range(0)), "", kFrames, 1);
  scene.Frame();
  TransitionRecord& r = scene.ctx->display.transition;
  for (auto _ : state) {
    if (r.counter >= r.frames) r.counter = 1;
    StepTransition(*scene.ctx);
  }
}
BENCHMARK(BM_TransitionStepOnly)->Arg(3)->Arg(11)->Arg(19)->Arg(25)->Arg(26)->Arg(27)->Arg(28)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavok
