/*
 * Prepares a game folder for a test, runs the engine on it as a child process and turns what that
 * leaves behind into values to check. BuildGame and CopyGame hand out a Game whose error has to be
 * empty before RunGame is worth calling. Both the tools and the engine go through Spawn, which
 * sends their output to text files in the game folder and reads them back. The stderr text feeds
 * ParseTrace, on which TraceByFrame and ShownMessages build. Picture comparisons end in
 * DescribeDifference, and an empty string means a match all the way up.
 */
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/bytes.h"
#include "common/file_util.h"
#include "graphics/nx/png_io.h"

namespace tavok::e2e {
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a program with arguments (no shell), in `dir`, collecting its output.
RunResult Spawn(const std::vector<std::string>& args, const fs::path& dir, const fs::path& outDir) {
  RunResult r;
  fs::path out = outDir / "stdout.txt", err = outDir / "stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    // Opened after the chdir, so a relative outDir would be looked up inside `dir` and not where
    // the parent reads the files back.
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(127);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so args[0] has to be a path to the program. It returns only on
    // failure, which the parent then sees as exit status 127.
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  // A child ended by a signal fails WIFEXITED and leaves exitStatus at -1, so a crash cannot pass
  // for a normal exit.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitStatus = WEXITSTATUS(status);
  r.stdoutText = ReadText(out);
  r.stderrText = ReadText(err);
  return r;
}

// PNG pictures are compared pixel by pixel (blending is exact, so equal means
// equal); other files (the "/S" screenshot.bmp) byte by byte.
std::string DescribeDifference(const fs::path& actual, const fs::path& golden) {
  if (actual.extension() != ".png") {
    return ReadText(actual) == ReadText(golden) ? std::string() : std::string("the bytes differ");
  }
  png::Image a, g;
  std::string error;
  if (!png::ReadFile(actual.string(), a, &error)) return "cannot read the picture: " + error;
  if (!png::ReadFile(golden.string(), g, &error)) return "cannot read the golden picture: " + error;
  // Also keeps the loop below in range: it walks both pixel arrays with the one index and channel
  // count taken from `a`.
  if (a.width != g.width || a.height != g.height || a.format != g.format) {
    return "size or format differs: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " +
           std::to_string(g.width) + "x" + std::to_string(g.height);
  }
  size_t differing = 0, first = 0;
  const size_t channels = size_t(a.Channels());
  for (size_t i = 0; i < a.pixels.size(); i += channels) {
    if (!std::equal(a.pixels.begin() + long(i), a.pixels.begin() + long(i + channels), g.pixels.begin() + long(i))) {
      // `i` counts bytes, `first` counts pixels. In an 800 wide picture first = 1605 is reported
      // as (5, 2), since 1605 = 2 * 800 + 5.
      if (differing++ == 0) first = i / channels;
    }
  }
  if (differing == 0) return {};
  return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(first % size_t(a.width)) +
         ", " + std::to_string(first / size_t(a.width)) + ")";
}

}  // namespace

fs::path EnginePath() { return fs::path(TAVOK_BINARY_DIR) / "bin" / "tavok"; }
fs::path ToolPath() { return fs::path(TAVOK_BINARY_DIR) / "bin" / "tavok-tool"; }
bool EngineExists() { return fs::exists(EnginePath()); }

Game BuildGame(const std::string& fixture, const GameOptions& options) {
  Game game;
  fs::path source = fs::path(TAVOK_SOURCE_DIR) / "tests" / "e2e" / "fixtures" / fixture;
  // One folder per test, so tests that share a fixture can run in parallel.
  std::string owner = fixture;
  // Null when no test is running, for instance in code run outside a test body; the folder is then
  // named by the fixture alone.
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    owner += std::string("-") + info->test_suite_name() + "." + info->name();
  game.dir = fs::path(TAVOK_BINARY_DIR) / "e2e" / owner;
  std::error_code ec;
  // Empties the folder of an earlier run, so old scripts, logs and pictures cannot leak into this
  // one.
  fs::remove_all(game.dir, ec);
  fs::path scenario = game.dir / "Scenario";
  fs::create_directories(scenario);
  if (!fs::is_directory(source)) {
    game.error = "no fixture folder " + source.string();
    return game;
  }
  for (const auto& e : fs::directory_iterator(source)) {
    if (e.path().extension() != ".s") continue;
    fs::path output = scenario / (e.path().stem().string() + ".msc");
    // The tool's output files go to game.dir and not into Scenario, where they would end up in the
    // pack. The empty `dir` keeps the test's working directory.
    RunResult r = Spawn({ToolPath().string(), "asm", "-o", output.string(), e.path().string()}, {}, game.dir);
    if (r.exitStatus != 0) {
      game.error = "tavok-tool asm failed on " + e.path().string() + ":\n" + r.stderrText;
      return game;
    }
  }
  if (fs::is_directory(source / "assets")) {
    // Copied after the scripts and without an overwrite option, so an asset with the name of an
    // assembled .msc is reported as an error and does not replace it.
    fs::copy(source / "assets", scenario, fs::copy_options::recursive, ec);
    if (ec) game.error = "cannot copy the assets: " + ec.message();
  }
  if (options.pack && game.error.empty()) {
    // Runs inside game.dir because both names are relative to it.
    RunResult r = Spawn({ToolPath().string(), "pack", "--quiet", "Scenario", "Scenario.mpk"}, game.dir, game.dir);
    if (r.exitStatus != 0) {
      game.error = "tavok-tool pack failed:\n" + r.stderrText;
    } else {
      // Only after a successful pack, so the engine finds the archive alone and a failed pack
      // leaves the loose files to look at.
      fs::remove_all(scenario, ec);
    }
  }
  return game;
}

Game CopyGame(const fs::path& source, const std::string& name) {
  Game game;
  std::string owner = name;
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    owner += std::string("-") + info->test_suite_name() + "." + info->name();
  game.dir = fs::path(TAVOK_BINARY_DIR) / "e2e" / owner;
  std::error_code ec;
  fs::remove_all(game.dir, ec);
  if (!fs::is_directory(source)) {
    game.error = "no game folder " + source.string();
    return game;
  }
  fs::create_directories(game.dir);
  fs::copy(source, game.dir, fs::copy_options::recursive, ec);
  if (ec) game.error = "cannot copy " + source.string() + ": " + ec.message();
  return game;
}

RunResult RunGame(const Game& game, const RunOptions& options) {
  std::vector<std::string> args = {EnginePath().string(), "--game", game.dir.string(), "--headless",
                                   "--max-frames", std::to_string(options.maxFrames), "--log", options.log};
  if (!options.realClock) args.push_back("--virtual-clock");
  // Appended last, after the defaults. Relative paths in them are resolved against the test's
  // working directory, as Spawn gets no folder to change to.
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  // The lock file goes beside the game, so parallel test runs never meet.
  setenv("TAVOK_LOCK_DIR", game.dir.c_str(), 1);
  return Spawn(args, {}, game.dir);
}

std::vector<TraceLine> ParseTrace(const std::string& log) {
  static const std::string kPrefix = "tavok: trace vm: ";
  std::vector<TraceLine> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    size_t at = line.find(" @", kPrefix.size());
    // npos is passed on when " @" is missing, so the one check below covers both searches.
    size_t colon = at == std::string::npos ? at : line.find(": ", at);
    if (colon == std::string::npos) continue;
    TraceLine t;
    t.thread = line.substr(kPrefix.size(), at - kPrefix.size());
    // The offset is hexadecimal: "T7 @000012: wait 100, 0" gives thread "T7", offset 18 and text
    // "wait 100, 0". The 2 skips the " @".
    t.offset = uint32_t(std::strtoul(line.substr(at + 2, colon - at - 2).c_str(), nullptr, 16));
    t.text = line.substr(colon + 2);
    lines.push_back(std::move(t));
  }
  return lines;
}

FrameTrace TraceByFrame(const Game& game, int frames) {
  FrameTrace trace;
  trace.frames.emplace_back();  // start-up
  size_t seen = 0;
  for (int n = 1; n <= frames; ++n) {
    // Each run starts the game afresh, so the cost grows with the square of `frames`: 5 frames
    // take 1+2+3+4+5 = 15 ticks. The virtual clock stays on, since the runs have to repeat each
    // other for the subtraction to mean anything.
    RunResult r = RunGame(game, {n, "trace", {}});
    trace.exitStatus.push_back(r.exitStatus);
    std::vector<TraceLine> lines = ParseTrace(r.stderrText);
    if (lines.size() < seen) {
      trace.error = "run with --max-frames " + std::to_string(n) + " traced less than the run before";
      return trace;
    }
    trace.frames.emplace_back(lines.begin() + long(seen), lines.end());
    seen = lines.size();
  }
  // --max-frames needs at least one tick, so start-up is told apart from
  // tick 1 by its thread: everything up to the start-up thread's last command
  // (mode scripts it started included) ran before the main loop.
  if (frames >= 1) {
    auto& first = trace.frames[1];
    // One past the last "startup" line. With threads startup, T2, startup, T1 it becomes 3, so
    // T2's line moves to element 0 as well; without a startup line it stays 0 and nothing moves.
    size_t split = 0;
    for (size_t i = 0; i < first.size(); ++i) {
      if (first[i].thread == "startup") split = i + 1;
    }
    trace.frames[0].assign(first.begin(), first.begin() + long(split));
    first.erase(first.begin(), first.begin() + long(split));
  }
  return trace;
}

int FirstFrameOf(const FrameTrace& trace, const std::string& thread, const std::string& text) {
  for (size_t f = 0; f < trace.frames.size(); ++f) {
    for (const TraceLine& l : trace.frames[f]) {
      // A prefix match, so "wait 1" also finds "wait 100"; pass enough of the command to be
      // unambiguous.
      if (l.thread == thread && l.text.compare(0, text.size(), text) == 0) return int(f);
    }
  }
  return -1;
}

std::string ScreenshotToPng(const fs::path& bmp, const fs::path& pngPath) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(bmp.string(), file)) return "no " + bmp.string();
  // 1440054 is 54 header bytes plus 600 rows of 2400. The size is tested first, which makes the
  // indexed reads after it valid. Rows of 2400 bytes are a multiple of 4, so the bitmap has no row
  // padding.
  if (file.size() != 1440054 || file[0] != 'B' || file[1] != 'M' || LoadU32(&file[10]) != 54)
    return "not an 800x600 screenshot: " + std::to_string(file.size()) + " bytes";
  png::Image image;
  image.width = 800;
  image.height = 600;
  image.format = png::Format::Rgb;
  image.pixels.resize(800 * 600 * 3);
  for (int y = 0; y < 600; ++y) {
    // Picture row 0 is read from file row 599, at byte 54 + 599 * 2400 = 1437654.
    const uint8_t* row = &file[54 + size_t(599 - y) * 2400];  // bottom row first, BGR
    for (int x = 0; x < 800; ++x)
      for (int c = 0; c < 3; ++c) image.pixels[size_t(y) * 2400 + 3 * x + c] = row[3 * x + 2 - c];
  }
  std::string error;
  return png::WriteFile(pngPath.string(), image, &error) ? "" : error;
}

std::string CompareWithGolden(const fs::path& actual, const std::string& test, const std::string& name) {
  return CompareWithGoldenFile(actual, fs::path(TAVOK_SOURCE_DIR) / "tests" / "e2e" / "golden" / test / name);
}

bool IsCommittedGolden(const fs::path& path) {
  std::error_code ec;
  // Resolves links and ".." even when the file does not exist yet, so a new golden is recognised
  // too.
  const fs::path root = fs::weakly_canonical(fs::path(TAVOK_SOURCE_DIR) / "tests" / "e2e" / "golden", ec);
  const fs::path p = fs::weakly_canonical(path, ec);
  // Compares whole path components, so a sibling such as "golden-old" does not count as inside
  // "golden". The root itself does not count either, as nothing is left of `p` then.
  const auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return !ec && r == root.end() && q != p.end();
}

std::string CompareWithGoldenFile(const fs::path& actual, const fs::path& golden) {
  const char* update = std::getenv("TAVOK_UPDATE_GOLDENS");
  // An empty value or "0" counts as not set. This comes before the existence check below, so an
  // update run can also create a golden that is not there yet.
  if (update && *update && std::string(update) != "0" && IsCommittedGolden(golden)) {
    std::error_code ec;
    fs::create_directories(golden.parent_path(), ec);
    fs::copy_file(actual, golden, fs::copy_options::overwrite_existing, ec);
    return ec ? "cannot update " + golden.string() + ": " + ec.message() : std::string();
  }
  if (!fs::exists(golden)) return "no golden picture " + golden.string() + " (run with TAVOK_UPDATE_GOLDENS=1)";
  return ComparePictures(actual, golden);
}

std::string ComparePictures(const fs::path& actual, const fs::path& expected) {
  if (!fs::exists(expected)) return "no picture " + expected.string() + " to compare with";
  std::string difference = DescribeDifference(actual, expected);
  if (difference.empty()) return {};
  // For example 000042.png is kept as 000042.actual.png in the same folder.
  fs::path kept = actual.parent_path() / (actual.stem().string() + ".actual" + actual.extension().string());
  std::error_code ec;
  fs::copy_file(actual, kept, fs::copy_options::overwrite_existing, ec);
  return actual.string() + " differs from " + expected.string() + ": " + difference + " (kept as " +
         kept.string() + ")";
}

Game BuildGameWithDemoAssets(const std::string& fixture, const std::vector<std::string>& folders) {
  // Built without packing, so the Scenario folder is still there to copy into.
  Game game = BuildGame(fixture);
  if (!game.error.empty()) return game;
  const fs::path demo = fs::path(TAVOK_BINARY_DIR) / "demo" / "game" / "Scenario";
  std::error_code ec;
  for (const std::string& folder : folders)
    fs::copy(demo / folder, game.dir / "Scenario" / folder, fs::copy_options::recursive, ec);
  if (ec) game.error = "cannot copy the demo's assets: " + ec.message();
  return game;
}

std::vector<int> ShownMessages(const std::string& log) {
  std::vector<int> ids;
  for (const TraceLine& l : ParseTrace(log))
    if (l.thread == "T7" && l.text.rfind("msg.show ", 0) == 0) ids.push_back(std::atoi(l.text.c_str() + 9));
  return ids;
}

int QuitTick(const std::string& log) {
  // The first "tick N: quit" (no <regex>: this file is built into many tests).
  for (size_t at = log.find("tick "); at != std::string::npos; at = log.find("tick ", at + 1)) {
    const size_t digits = at + 5;
    size_t end = digits;
    while (end < log.size() && log[end] >= '0' && log[end] <= '9') ++end;
    // `end > digits` keeps stoi from throwing on a "tick " without a number. "tick 42: quit" gives
    // 42; another text after the number moves the search on.
    if (end > digits && log.compare(end, 6, ": quit") == 0) return std::stoi(log.substr(digits, end - digits));
  }
  return -1;
}

std::string FrameFile(int tick) {
  // Just large enough for any int: at most 11 characters, ".png" and the closing zero make 16.
  char name[16];
  std::snprintf(name, sizeof name, "%06d.png", tick);
  return name;
}

Rgb PixelAt(const std::filesystem::path& pngPath, int x, int y) {
  png::Image image;
  if (!png::ReadFile(pngPath.string(), image) || x < 0 || y < 0 || x >= image.width || y >= image.height)
    return {-1, -1, -1};
  // In an 800 wide RGB picture (5, 2) starts at byte (2 * 800 + 5) * 3 = 4815. An alpha channel
  // only widens the step and is not returned.
  const uint8_t* p = &image.pixels[(size_t(y) * image.width + size_t(x)) * image.Channels()];
  return {p[0], p[1], p[2]};
}

}  // namespace tavok::e2e
