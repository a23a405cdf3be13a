// The demo from process start to its first presented frame: the real tavok
// binary, headless on the virtual clock, on a copy of the built demo game.
// The time is taken from just before the fork to the moment the engine's
// "first frame" line (--frame-stats) arrives on the pipe, so it counts the
// dynamic loader and start-up and leaves the exit out. BM_ProcessStartVersion
// in the same binary (`tavok --version` to its exit) is the anchor: the
// loader's share with nothing else.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/run_program.h"

namespace tavok {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct FirstFrame {
  bool seen = false;
  double wallMs = 0;     // fork to the line's arrival
  double engineMs = 0;   // what the engine says: from its own start
};

// Runs tavok with `args` in `cwd` and waits for the first-frame line on its
// standard error, then for its exit.
FirstFrame TimeFirstFrame(const std::string& tavok, const std::vector<std::string>& args, const std::string& cwd) {
  FirstFrame out;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return out;
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    dup2(pipeFds[1], STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    close(pipeFds[0]);
    std::vector<char*> argv{const_cast<char*>(tavok.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(tavok.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  const std::string marker = "first frame at tick ";
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, size_t(n));
    if (out.seen) continue;  // drain the rest so the child never blocks
    const size_t at = text.find(marker);
    if (at == std::string::npos || text.find('\n', at) == std::string::npos) continue;
    out.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const size_t comma = text.find(", ", at);
    if (comma != std::string::npos) out.engineMs = std::strtod(text.c_str() + comma + 2, nullptr);
    out.seen = true;
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.seen = false;
  return out;
}

// A copy of the demo game in a folder of its own (its saves and lock stay there).
class DemoCopy {
 public:
  DemoCopy() {
    const fs::path game = fs::path(bench::BinDir()) / ".." / "demo" / "game";
    char tmpl[] = "/tmp/tavok-startup-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    std::error_code error;
    fs::copy(game / "Scenario", fs::path(dir_) / "Scenario", fs::copy_options::recursive, error);
    if (error) dir_.clear();
    else setenv("TAVOK_LOCK_DIR", dir_.c_str(), 1);
  }
  ~DemoCopy() {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Each iteration one run from fork to its first presented frame, timed by
// the wall clock; the engine's own share is kept as a counter.
void TimeFirstFrames(benchmark::State& state, const std::string& tavok, const std::vector<std::string>& args,
                     const std::string& dir) {
  double engineMs = 0;
  for (auto _ : state) {
    const FirstFrame f = TimeFirstFrame(tavok, args, dir);
    if (!f.seen) {
      state.SkipWithError("tavok did not present a frame");
      break;
    }
    state.SetIterationTime(f.wallMs / 1000.0);
    engineMs += f.engineMs;
  }
  if (state.iterations() > 0) state.counters["engine_ms"] = engineMs / double(state.iterations());
}

void BM_DemoStartToFirstFrame(benchmark::State& state) {
  DemoCopy demo;
  if (demo.dir().empty()) {
    state.SkipWithError("the demo game is not built (build/demo/game)");
    return;
  }
  const std::string tavok = bench::BinDir() + "/tavok";
  // The first frame is a movie frame, at the fourth tick; a few more leave room.
  const std::vector<std::string> args{"--headless", "--virtual-clock", "--max-frames", "8", "--frame-stats"};
  TimeFirstFrames(state, tavok, args, demo.dir());
}
BENCHMARK(BM_DemoStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A game whose system script only sets a title, from fork to its first
// presented frame (tick 1): the process and the engine's own start, with no
// movie to wait for.
void BM_EmptyGameStartToFirstFrame(benchmark::State& state) {
  char tmpl[] = "/tmp/tavok-startup-XXXXXX";
  if (!mkdtemp(tmpl)) return state.SkipWithError("mkdtemp failed");
  const std::string dir = tmpl;
  fs::create_directories(dir + "/Scenario");
  if (FILE* f = std::fopen((dir + "/system.s").c_str(), "w")) {
    std::fputs("    cfg.title \"bench\"\n    end\n", f);
    std::fclose(f);
  }
  setenv("TAVOK_LOCK_DIR", dir.c_str(), 1);
  const std::string bin = bench::BinDir();
  if (bench::Run(bin + "/tavok-tool", {"asm", "-o", "Scenario/system.msc", "system.s"}, dir) != 0) {
    fs::remove_all(dir);
    return state.SkipWithError("tavok-tool asm failed");
  }
  const std::vector<std::string> args{"--headless", "--virtual-clock", "--max-frames", "2", "--frame-stats"};
  TimeFirstFrames(state, bin + "/tavok", args, dir);
  fs::remove_all(dir);
}
BENCHMARK(BM_EmptyGameStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The demo's first four ticks (its first frame comes at the fourth), start to
// exit: comparable across builds whether or not they say when the frame came.
void BM_DemoFourTicksToExit(benchmark::State& state) {
  DemoCopy demo;
  if (demo.dir().empty()) {
    state.SkipWithError("the demo game is not built (build/demo/game)");
    return;
  }
  const std::string tavok = bench::BinDir() + "/tavok";
  for (auto _ : state) {
    if (bench::Run(tavok, {"--headless", "--virtual-clock", "--max-frames", "4"}, demo.dir()) != 0) {
      state.SkipWithError("tavok failed");
      break;
    }
  }
}
BENCHMARK(BM_DemoFourTicksToExit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace tavok
