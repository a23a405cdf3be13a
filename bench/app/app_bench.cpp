// The application shell's own costs: one tick with nothing to do under the
// virtual clock, and a whole headless run from process start to its first
// presented frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/tick.h"
#include "bench/run_program.h"
#include "engine/engine_context.h"
#include "platform/headless/headless_platform.h"

namespace tavok {
namespace {

void BM_EmptyTick(benchmark::State& state) {
  HeadlessPlatform platform(std::make_unique<VirtualClock>());
  auto ctx = std::make_unique<EngineContext>();
  AppState app;
  ctx->platform = &platform;
  ctx->app = &app;
  ctx->modes.windowActive = 1;
  ctx->app->framePacer.periodMs = 33.333332f;
  for (auto _ : state) {
    ctx->app->tickNumber += 1;
    benchmark::DoNotOptimize(Tick(*ctx));
  }
}
BENCHMARK(BM_EmptyTick);

using bench::BinDir;
using bench::Run;

// Wall time of `tavok --version`: the dynamic loader's share of every start
// (mapping and relocating the linked shared libraries) with nothing else.
void BM_ProcessStartVersion(benchmark::State& state) {
  const std::string tavok = BinDir() + "/tavok";
  for (auto _ : state) {
    if (Run(tavok, {"--version"}, "/") != 0) {
      state.SkipWithError("tavok --version failed");
      break;
    }
  }
}
BENCHMARK(BM_ProcessStartVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor below that: a bare process start and exit (fork, exec of a
// program that links only the C library, wait).
void BM_ProcessStartTrue(benchmark::State& state) {
  for (auto _ : state) {
    if (Run("/bin/true", {}, "/") != 0) {
      state.SkipWithError("/bin/true failed");
      break;
    }
  }
}
BENCHMARK(BM_ProcessStartTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

// Wall time of `tavok --headless --virtual-clock --max-frames 1` on a game
// whose system script only sets a title: start-up, the first tick with its
// present, then the exit.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  char tmpl[] = "/tmp/tavok-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::filesystem::create_directories(dir + "/Scenario");
  std::ofstream(dir + "/system.s") << "    cfg.title \"bench\"\n    end\n";
  setenv("TAVOK_LOCK_DIR", dir.c_str(), 1);
  const std::string bin = BinDir();
  if (Run(bin + "/tavok-tool", {"asm", "-o", "Scenario/system.msc", "system.s"}, dir) != 0) {
    state.SkipWithError("tavok-tool asm failed");
    return;
  }
  for (auto _ : state) {
    int status = Run(bin + "/tavok", {"--headless", "--virtual-clock", "--max-frames", "1"}, dir);
    if (status != 0) {
      state.SkipWithError("tavok failed");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavok
