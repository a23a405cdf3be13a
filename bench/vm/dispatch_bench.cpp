// Commands per second of the dispatcher on a tight loop of assignments and
// conditional jumps (no waits, so one turn runs the whole loop).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/vm/script_file.h"
#include "common/bytes.h"
#include "engine/engine_context.h"
#include "script/dispatcher.h"
#include "script/loader.h"

namespace tavok {
namespace {

constexpr int32_t kIterations = 100000;

// label 1: s1 += 1; s2 = s1; if s1 < N jump 1; end
std::vector<uint8_t> LoopScript() {
  ByteWriter code;
  auto constant = [&](int32_t v) { code.U8(0); code.I32(v); };
  code.U8(0); code.U8(0); code.U8(1); code.I32(1); code.U8(1); constant(1);
  code.U8(0); code.U8(0); code.U8(1); code.I32(2); code.U8(0); code.U8(1); code.I32(1);
  code.U8(0); code.U8(1); code.U8(1); code.I32(1); code.U8(2); constant(kIterations); code.U8(0); constant(1);
  code.U8(0); code.U8(6);
  return bench::ScriptFile(code);
}

void BM_DispatchLoop(benchmark::State& state) {
  auto ctx = std::make_unique<EngineContext>();
  ScriptThread& t = ctx->script.threads[0];
  if (!LoadScriptFromMemory(*ctx, LoopScript(), t)) {
    state.SkipWithError("script did not load");
    return;
  }
  for (auto _ : state) {
    ctx->script.sceneVars[0] = 0;
    t.cursor = 0;
    t.running = 1;
    RunThread(*ctx, t, 0);
    benchmark::DoNotOptimize(ctx->script.sceneVars[1]);
  }
  if (ctx->script.sceneVars[1] != kIterations) state.SkipWithError("loop did not run to its end");
  // Three commands per iteration plus the end command.
  state.SetItemsProcessed(state.iterations() * (3 * int64_t(kIterations) + 1));
}
BENCHMARK(BM_DispatchLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavok
