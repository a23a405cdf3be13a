// One frame of every transition kind and screen effect on the 800x600
// screen: the step itself and the full repaint it causes, beside memcpy of
// one frame's pixels in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/scratch_folder.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/transition.h"
#include "tests/graphics_display/pack_builder.h"
#include "tests/graphics_sprite/fake_window.h"

namespace tavok {
namespace {

constexpr int kFrames = 60;

struct Scene {
  Scene() {
    folder.Write("old.mgr", testing::Pack({testing::BusyBitmap(800, 600, 1)}));
    folder.Write("new.mgr", testing::Pack({testing::BusyBitmap(800, 600, 90)}));
    ctx = std::make_unique<EngineContext>();
    SetupDisplayOn(*ctx, &window);
    Load("old.mgr");
    UpdateDisplay(*ctx);
    PresentFrame(*ctx);
    Load("new.mgr");
  }
  ~Scene() { ctx.reset(); }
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

  ScratchFolder folder{"tavok-bench-transitions"};
  testing::FakeWindow window;
  std::unique_ptr<EngineContext> ctx;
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
  StartTransition(scene.ctx->display.transition, scene.ctx->modes, kind, "", kFrames, 1);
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
  StartScreenEffect(scene.ctx->display.transition, scene.ctx->modes, int32_t(state.range(0)), kFrames, 1);
  scene.Frame();
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_ScreenEffectFrame)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The step alone, without the repaint, for the kinds that redraw pictures.
void BM_TransitionStepOnly(benchmark::State& state) {
  Scene scene;
  StartTransition(scene.ctx->display.transition, scene.ctx->modes, int32_t(state.range(0)), "", kFrames, 1);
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
