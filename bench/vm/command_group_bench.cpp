// Commands per second of the layer and transition groups run by the VM,
// beside the flow-command loop of dispatch_bench.cpp as their anchor: a block
// of layer positions, moves and fades over 30 layers, and a block of colour
// filters, screen effects and transitions cut short by skip mode on the scene
// thread (so no command waits and one turn runs the whole block).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "bench/vm/script_file.h"
#include "common/bytes.h"
#include "engine/engine_context.h"
#include "graphics/display/layer_commands.h"
#include "graphics/display/transition_commands.h"
#include "script/command_groups.h"
#include "script/dispatcher.h"
#include "script/loader.h"

namespace tavok {
namespace {

constexpr int kBlocks = 1000;

struct Code {
  ByteWriter w;
  Code& Command(uint8_t group, uint8_t sub) { w.U8(group); w.U8(sub); return *this; }
  Code& N(int32_t v) { w.U8(0); w.I32(v); return *this; }
  Code& B(uint8_t v) { w.U8(v); return *this; }
  Code& S(const char* s) {
    const uint32_t n = uint32_t(std::char_traits<char>::length(s));
    w.U32(n);
    w.Bytes(s, n);
    return *this;
  }
};

// Runs `code` (kBlocks blocks of `perBlock` commands, then the end command)
// on the scene thread once per iteration.
void RunBlocks(benchmark::State& state, Code& code, int perBlock, const std::function<void(EngineContext&)>& prepare) {
  code.Command(0, 6);
  auto ctx = std::make_unique<EngineContext>();
  // Installed as the display installs them, so the dispatcher runs their rows.
  InstallCommandRows(*ctx, 2, kLayerRowGroup);
  InstallCommandRows(*ctx, 3, kTransitionRowGroup);
  prepare(*ctx);
  ScriptThread& t = ctx->script.threads[size_t(kSceneThread)];
  if (!LoadScriptFromMemory(*ctx, bench::ScriptFile(code.w), t)) {
    state.SkipWithError("script did not load");
    return;
  }
  const uint32_t endCommand = t.codeSize - 2;  // the end command stops the thread on itself
  for (auto _ : state) {
    t.cursor = 0;
    t.running = 1;
    RunThread(*ctx, t, 0);
    benchmark::DoNotOptimize(ctx->display.layers[0].x);
  }
  if (t.running || t.cursor != endCommand) state.SkipWithError("the block did not run to its end");
  state.SetItemsProcessed(state.iterations() * (int64_t(kBlocks) * perBlock + 1));
}

void BM_LayerCommands(benchmark::State& state) {
  Code code;
  for (int i = 0; i < kBlocks; ++i) {
    const int32_t layer = 1 + i % 30;
    code.Command(2, 1).N(layer).N(i % 800).N(i % 600);            // lay.pos
    code.Command(2, 8).N(layer).N(i % 700).N(i % 500).N(500);     // lay.move
    code.Command(2, 16).N(layer).N(i % 100).N(300);               // lay.opacity_anim
    code.Command(2, 2).N(layer).B(uint8_t(i & 1));                // lay.visible
  }
  RunBlocks(state, code, 4, [](EngineContext&) {});
}
BENCHMARK(BM_LayerCommands)->Unit(benchmark::kMicrosecond);

void BM_TransitionCommands(benchmark::State& state) {
  Code code;
  for (int i = 0; i < kBlocks; ++i) {
    code.Command(3, 2).N(i % 4);                        // fx.filter
    code.Command(3, 1).N(i % 6).N(500).B(1);            // fx.effect, text kept
    code.Command(3, 0).N(i % 47).S("").N(500).B(1);     // fx.transition, text kept
  }
  RunBlocks(state, code, 3, [](EngineContext& ctx) { ctx.modes.skipMode = 1; });
}
BENCHMARK(BM_TransitionCommands)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavok
