// Movies in the real engine, headless under the virtual clock: every
// container and codec pair plays from the game's folder or its archive and
// the scene goes on after it; a dumped frame at 1.0 s is the movie's own
// frame for that time; a click skips only a skippable movie; damaged and
// missing files end at once with a line in the debug log.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "graphics/nx/png_io.h"
#include "tests/e2e/e2e_harness.h"
#include "tests/movie/movie_test_util.h"

#define SKIP_WITHOUT_ENGINE() \
  if (!tavok::e2e::EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;
using movietest::MovieKind;

const MovieKind* Kind(const char* ext) {
  for (const MovieKind& k : movietest::kMovieKinds)
    if (ext == std::string(k.ext)) return &k;
  return nullptr;
}

// The tick of the first log line matching `pattern` (its first group is the
// tick number), or -1.
int TickOf(const std::string& log, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(log, m, std::regex(pattern))) return -1;
  return std::stoi(m[1].str());
}

bool Traced(const std::string& log, const std::string& command) {
  return log.find("T7 @") != std::string::npos && log.find(": " + command + "\n") != std::string::npos;
}

struct MovieGame {
  Game game;
  fs::path movies;
  explicit MovieGame(const std::string& test) : game(BuildGame("movie")) {
    movies = game.dir / "Scenario" / "movie";
    fs::create_directories(movies);
  }
  std::string Make(const std::string& name, const MovieKind& kind, double seconds, int width = 640,
                   int height = 480) {
    return movietest::MakeMovie((movies / name).string(), kind, width, height, 25, seconds);
  }
  // Scenario/ into Scenario.mpk, the folder removed.
  std::string Pack() {
    const std::string command = "'" + ToolPath().string() + "' pack --quiet '" + (game.dir / "Scenario").string() +
                                "' '" + (game.dir / "Scenario.mpk").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return "tavok-tool pack failed";
    fs::remove_all(game.dir / "Scenario");
    return "";
  }
};

TEST(MovieE2e, EveryContainerPlaysToItsEndAndTheSceneGoesOn) {
  SKIP_WITHOUT_ENGINE();
  int played = 0;
  for (const MovieKind& kind : movietest::kMovieKinds) {
    for (bool packed : {false, true}) {
      SCOPED_TRACE(std::string(kind.ext) + (packed ? " in Scenario.mpk" : " in the folder"));
      if (std::string why = movietest::MissingEncoder(kind); !why.empty()) {
        std::printf("skipping .%s: %s\n", kind.ext, why.c_str());
        break;
      }
      MovieGame g("containers");
      ASSERT_EQ(g.game.error, "");
      ASSERT_EQ(g.Make("first.movie", kind, 1.0, 320, 240), "");
      fs::copy_file(g.movies / "first.movie", g.movies / "second.movie");
      if (packed) ASSERT_EQ(g.Pack(), "");
      RunResult r = RunGame(g.game, {.maxFrames = 90, .log = "trace"});
      ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
      const std::string& log = r.stderrText;
      const int end1 = TickOf(log, "tick (\\d+): \"Scenario\\\\Movie\\\\FIRST.MOVIE\" ended");
      const int end2 = TickOf(log, "tick (\\d+): \"Scenario\\\\movie\\\\second.movie\" ended");
      EXPECT_GE(end1, 30) << log.substr(0, 3000);
      EXPECT_LE(end1, 40);
      EXPECT_GE(end2 - end1, 29) << "each 1 s movie plays its 30 ticks";
      EXPECT_LE(end2 - end1, 34);
      EXPECT_TRUE(Traced(log, "assign g1 = 1"));
      EXPECT_TRUE(Traced(log, "assign g2 = 1"));
      ++played;
    }
  }
  if (!played) GTEST_SKIP() << "no movie could be made on this machine";
}

TEST(MovieE2e, TheFrameDumpedAtOneSecondIsTheMoviesFrameForThatTime) {
  SKIP_WITHOUT_ENGINE();
  const MovieKind* kind = Kind("webm");
  if (std::string why = movietest::MissingEncoder(*kind); !why.empty()) GTEST_SKIP() << why;
  MovieGame g("dump");
  ASSERT_EQ(g.game.error, "");
  ASSERT_EQ(g.Make("first.movie", *kind, 2.0), "");
  ASSERT_EQ(g.Make("second.movie", *kind, 0.2), "");
  const fs::path dumps = g.game.dir / "frames";
  RunResult r = RunGame(g.game, {.maxFrames = 45, .log = "debug", .extraArgs = {"--dump-frames", dumps.string()}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  // The screen shows at 1.0 s what the last repaint up to then put there:
  // the frame whose time was due by then, and not an earlier one.
  int tick = -1, clockMs = -1, frameMs = -1;
  const std::regex line("tick (\\d+) at (\\d+) ms shows the frame of (\\d+) ms");
  for (std::sregex_iterator it(r.stderrText.begin(), r.stderrText.end(), line), end; it != end; ++it) {
    if (std::stoi((*it)[2].str()) > 1000) break;
    tick = std::stoi((*it)[1].str());
    clockMs = std::stoi((*it)[2].str());
    frameMs = std::stoi((*it)[3].str());
  }
  ASSERT_GT(tick, 0) << r.stderrText.substr(0, 4000);
  EXPECT_GT(clockMs, 1000 - 40);
  EXPECT_LE(frameMs, 1000);
  EXPECT_GT(frameMs, 1000 - 40) << "a frame due by 1.0 s was not shown";
  char name[32];
  std::snprintf(name, sizeof name, "%06d.png", tick);
  png::Image dumped;
  std::string error;
  ASSERT_TRUE(png::ReadFile((dumps / name).string(), dumped, &error)) << error;
  ASSERT_EQ(dumped.format, png::Format::Rgb);
  const auto reference =
      movietest::ReferenceFrame((g.movies / "first.movie").string(), frameMs / 1000.0, -1, 800, 600);
  ASSERT_FALSE(reference.empty());
  EXPECT_GT(movietest::Psnr(dumped.pixels, reference), 30.0);
  // The neighbouring frames are measurably further away: the check tells frames apart.
  const auto before =
      movietest::ReferenceFrame((g.movies / "first.movie").string(), (frameMs - 40) / 1000.0, -1, 800, 600);
  EXPECT_LT(movietest::Psnr(dumped.pixels, before), movietest::Psnr(dumped.pixels, reference) - 3);
}

TEST(MovieE2e, AClickSkipsTheSkippableMovieButNotTheNext) {
  SKIP_WITHOUT_ENGINE();
  const MovieKind* kind = Kind("mpg");
  if (std::string why = movietest::MissingEncoder(*kind); !why.empty()) GTEST_SKIP() << why;
  MovieGame g("click");
  ASSERT_EQ(g.game.error, "");
  ASSERT_EQ(g.Make("first.movie", *kind, 3.0), "");
  ASSERT_EQ(g.Make("second.movie", *kind, 1.0), "");
  const fs::path input = g.game.dir / "clicks.input";
  // A click during each movie.
  std::ofstream(input) << "10 move 400 300\n10 down left\n12 up left\n20 down left\n22 up left\n";
  RunResult r = RunGame(g.game, {.maxFrames = 80, .log = "debug", .extraArgs = {"--input", input.string()}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const int skipped = TickOf(r.stderrText, "tick (\\d+): \"Scenario\\\\Movie\\\\FIRST.MOVIE\" skipped by a click");
  EXPECT_GE(skipped, 10) << r.stderrText.substr(0, 3000);
  EXPECT_LE(skipped, 11);
  const int opened2 = TickOf(r.stderrText, "tick (\\d+): \"Scenario\\\\movie\\\\second.movie\" opened");
  const int ended2 = TickOf(r.stderrText, "tick (\\d+): \"Scenario\\\\movie\\\\second.movie\" ended");
  EXPECT_LT(opened2, 20);
  EXPECT_GE(ended2 - opened2, 29) << "the second movie is not skippable";
  EXPECT_EQ(r.stderrText.find("second.movie\" skipped"), std::string::npos);
}

TEST(MovieE2e, DamagedAndMissingMoviesEndAtOnceWithALogLine) {
  SKIP_WITHOUT_ENGINE();
  MovieGame g("damaged");
  ASSERT_EQ(g.game.error, "");
  std::vector<uint8_t> bytes(20000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 2654435761u) >> 13);
  bytes[0] = 0x1a, bytes[1] = 0x45, bytes[2] = 0xdf, bytes[3] = 0xa3;  // a Matroska start, then rubbish
  movietest::WriteFile((g.movies / "first.movie").string(), bytes);
  RunResult r = RunGame(g.game, {.maxFrames = 12, .log = "trace"});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_NE(r.stderrText.find("\"Scenario\\Movie\\FIRST.MOVIE\": cannot be played"), std::string::npos)
      << r.stderrText.substr(0, 3000);
  EXPECT_NE(r.stderrText.find("\"Scenario\\movie\\second.movie\": not found"), std::string::npos);
  EXPECT_TRUE(Traced(r.stderrText, "assign g2 = 1")) << "both movies ended within a few ticks";
}

}  // namespace
}  // namespace tavok::e2e

namespace tavok::e2e {
namespace {

// The demo opens with its movie (made at build time by ffmpeg) and a click
// skips it; without a click it plays its two seconds and the title follows.
TEST(MovieE2e, TheDemoOpensWithAMovieThatAClickSkips) {
  SKIP_WITHOUT_ENGINE();
  const fs::path demo = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";
  if (!fs::exists(demo / "Scenario" / "movie" / "opening.mpg")) GTEST_SKIP() << "the demo was built without ffmpeg";
  Game game = CopyGame(demo, "demo-movie");
  ASSERT_EQ(game.error, "");
  const fs::path frames = game.dir / "frames";
  RunResult r = RunGame(game, {.maxFrames = 80, .log = "debug",
                               .extraArgs = {"--dump-frames", frames.string(), "--dump-at", "30"}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const int ended = TickOf(r.stderrText, "tick (\\d+): \"Scenario\\\\movie\\\\opening.mpg\" ended");
  EXPECT_GE(ended, 60);
  EXPECT_LE(ended, 64);
  png::Image shot;
  ASSERT_TRUE(png::ReadFile((frames / "000030.png").string(), shot));
  // Top right: orange through the whole movie (the blue edge sweeps the lower left).
  const uint8_t* topRight = &shot.pixels[(size_t(100) * shot.width + 700) * shot.Channels()];
  EXPECT_GT(topRight[0], 200) << "the dusk orange of the movie fills the screen";
  EXPECT_LT(topRight[2], 120);

  const fs::path input = game.dir / "skip.input";
  std::ofstream(input) << "3 move 400 300\n5 down left\n6 up left\n";
  r = RunGame(game, {.maxFrames = 12, .log = "trace", .extraArgs = {"--input", input.string()}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(TickOf(r.stderrText, "tick (\\d+): \"Scenario\\\\movie\\\\opening.mpg\" skipped by a click"), 5);
  EXPECT_NE(r.stderrText.find("T1 @000041: lay.load 1"), std::string::npos) << "the title follows at once";
}

}  // namespace
}  // namespace tavok::e2e
