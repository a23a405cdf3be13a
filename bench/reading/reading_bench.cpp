// Skip mode over a long scene: 1,000 messages, each after a picture load, a
// move and a sound effect, played by the tavok program headless. The scene
// goes round twice: the first round skips everything (the messages become
// read), the second skips read text only, as Ctrl does. Anchors in the same
// run: the program on a scene without messages (start-up and exit), and the
// first round alone; the second round's share is what skipping 1,000 read
// messages costs. Target: that share under 1 s (in fact the whole two-round
// run stays near it).
#include <benchmark/benchmark.h>
#include <unistd.h>  // mkdtemp

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_program.h"
#include "tests/sound/sound_test_util.h"

namespace tavok {
namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 1000;

using bench::BinDir;
using bench::Run;

void WriteBeep(const fs::path& file) {
  std::vector<uint8_t> samples;
  for (uint32_t i = 0; i < 22050 / 5; ++i) {
    const uint16_t v = uint16_t(int16_t(i % 50 * 100 - 2500));
    samples.push_back(uint8_t(v));
    samples.push_back(uint8_t(v >> 8));
  }
  const std::vector<uint8_t> wave = soundtest::MakeWave(soundtest::PcmFormat(1, 22050, 16), samples);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));
}

// A game whose scene holds `messages` messages (0: the anchor), played
// `rounds` times (1 or 2), and quits at its end. Returns the folder, or ""
// when building failed.
std::string BuildGame(int messages, int rounds) {
  char tmpl[] = "/tmp/tavok-bench-reading-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  fs::create_directories(dir + "/Scenario");
  const std::string assets = std::string(TAVOK_SOURCE_DIR) + "/tests/e2e/fixtures/reading/assets/";
  const std::string bin = BinDir();
  for (const char* name : {"bg", "box"})
    if (Run(bin + "/tavok-tool", {"img", "-o", std::string("Scenario/") + name + ".mgr", assets + name + ".png"},
            dir) != 0)
      return "";
  WriteBeep(dir + "/Scenario/beep.wav");
  std::ofstream(dir + "/system.s") << "    cfg.colour 1, 255, 255, 255, 0, 0, 0\n"
                                      "    cfg.line_layout 20, 3\n"
                                      "    cfg.script 2, \"Scenario\\game.msc\"\n"
                                      "    mode 2\n    end\n";
  std::ofstream(dir + "/game.s") << "    scene \"Scenario\\scene.msc\"\n    end\n";
  std::ofstream scene(dir + "/scene.s");
  scene << "    msg.window 3, 40, 460, 24, 1, 1, 1, 1\n"  // no frame picture
           "    lay.load 1, \"Scenario\\bg.mgr\"\n"
           "    snd.load 1, \"Scenario\\beep.wav\"\n"
           "    cfg.setting 4, 0, 0\n"  // round 1: skip all text
           "    skip.start\n"
           "round:\n"
           "    assign s1 += 1\n";
  for (int i = 1; i <= messages; ++i)
    scene << "    lay.load 2, \"Scenario\\box.mgr\"\n    lay.pos 2, " << (i * 7) % 700 << ", " << (i * 13) % 500
          << "\n    snd.play 1, 0\n    msg.show " << i << ", \"メッセージ" << i << "です。\"\n";
  scene << "    cfg.setting 4, 0, 1\n"  // round 2: read text only, all of it read now
           "    skip.start\n"
           "    if s1 < " << rounds << " jump round\n"
           "    quit\n";
  scene.close();
  for (const char* name : {"system", "game", "scene"})
    if (Run(bin + "/tavok-tool", {"asm", "-o", std::string("Scenario/") + name + ".msc", std::string(name) + ".s"},
            dir) != 0)
      return "";
  return dir;
}

void RunGame(benchmark::State& state, int messages, int rounds) {
  const std::string dir = BuildGame(messages, rounds);
  if (dir.empty()) {
    state.SkipWithError("building the game failed");
    return;
  }
  setenv("TAVOK_LOCK_DIR", dir.c_str(), 1);
  const std::string tavok = BinDir() + "/tavok";
  // Once untimed: the run must end by the scene's quit, after both rounds.
  const std::vector<std::string> args = {"--headless", "--virtual-clock", "--max-frames", "100000"};
  std::vector<std::string> logged = args;
  logged.insert(logged.end(), {"--log", "info"});
  const std::string log = dir + "/run.log";
  Run(tavok, logged, dir, log);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t quit = text.find(": quit");
  if (quit == std::string::npos) {
    state.SkipWithError("the scene did not reach its quit: skipping stopped");
    return;
  }
  const size_t tick = text.rfind("tick ", quit);
  state.counters["frames"] = tick == std::string::npos ? 0 : std::atof(text.c_str() + tick + 5);
  for (auto _ : state) {
    // Well above the frames two rounds take: the run ends by the scene's quit.
    if (Run(tavok, args, dir) != 0) {
      state.SkipWithError("tavok failed");
      break;
    }
  }
  state.counters["messages"] = rounds * messages;
  fs::remove_all(dir);
}

void BM_SceneWithoutMessages(benchmark::State& state) { RunGame(state, 0, 1); }
BENCHMARK(BM_SceneWithoutMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

// Round 1 only: 1,000 unread messages skipped with all text skipped.
void BM_SkipAllText(benchmark::State& state) { RunGame(state, kMessages, 1); }
BENCHMARK(BM_SkipAllText)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both rounds: the difference to BM_SkipAllText is 1,000 read messages
// skipped under read-only skipping.
void BM_SkipAllThenReadText(benchmark::State& state) { RunGame(state, kMessages, 2); }
BENCHMARK(BM_SkipAllThenReadText)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavok
