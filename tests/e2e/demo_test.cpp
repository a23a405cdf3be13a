// The demo game as the build makes it (build/demo/game, and the same game
// packed into Scenario.mpk in build/demo/game-packed): its title, its first
// scene played with scripted clicks, its unattended "/S" run. Pictures are
// compared pixel for pixel with goldens made by this build and looked at by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/file_util.h"
#include "graphics/nx/png_io.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

#define SKIP_WITHOUT_ENGINE() \
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet"

const fs::path kDemoDir = fs::path(TAVOK_BINARY_DIR) / "demo";
const fs::path kPlayInput = fs::path(TAVOK_SOURCE_DIR) / "tests/e2e/fixtures/demo/play.input";

TEST(E2eDemo, TheTitleMenusStartButtonBeginsTheScene) {
  SKIP_WITHOUT_ENGINE();
  Game game = CopyGame(kDemoDir / "game", "demo");
  ASSERT_EQ(game.error, "");
  RunResult r = RunGame(game, {205, "trace", {"--input", kPlayInput.string()}});
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  std::vector<TraceLine> lines = ParseTrace(r.stderrText);
  auto index = [&](const std::string& thread, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].thread == thread && lines[i].text.rfind(text, 0) == 0) return int(i);
    return -1;
  };
  const int titleWait = index("T1", "wait 3600000, 0");
  ASSERT_GE(titleWait, 0) << r.stderrText;
  const int lit = index("hook over", "lay.cell 30, 2");
  EXPECT_GT(lit, titleWait) << "the start button lights up under the pointer";
  EXPECT_GT(index("T1", "mode 2"), lit) << "and its click starts the game";
  EXPECT_GT(index("T7", "assign s1 += 1"), index("T1", "mode 2"));
  EXPECT_GT(index("slot 1", "lay.load 5"), index("T7", "parallel 1"));
  EXPECT_GT(index("slot 2", "assign g1 += 1"), index("T7", "parallel 2"));
  // Not unattended: the story is told, starting with Mina's voiced line.
  EXPECT_GT(index("T7", "snd.voice \"Scenario\\voice\\mina01.wav\""), index("T7", "if g90 == 1"));
  EXPECT_GT(index("T7", "msg.show 1"), index("T7", "snd.voice"));
  EXPECT_LT(index("T7", "msg.show 2"), 0) << "the first message must wait for the reader";
}

// The reader's run: the opening movie skipped by a click, the title menu, the
// scene with Mina typing, the page wait, the gaiji, Sora's line with a
// hanging full stop, a gust shaking the hill, the bird flapping down, Mina's
// line broken before an opening bracket, the choice with its second way under
// the pointer, Mina's answer to it, the
// closing line, the night sliding down and the end card's rule wipe.
TEST(E2eDemo, PlayedFramesMatchTheirGoldens) {
  SKIP_WITHOUT_ENGINE();
  Game game = CopyGame(kDemoDir / "game", "demo");
  ASSERT_EQ(game.error, "");
  const fs::path frames = game.dir / "frames";
  fs::remove_all(frames);
  fs::create_directories(frames);
  // Five ticks later than without the opening movie, which the first click skips.
  const std::vector<std::string> ticks = {"000040", "000105", "000170", "000215", "000365", "000380", "000405",
                                          "000485", "000605", "000665", "000815", "000835"};
  RunResult r = RunGame(game, {855, "debug",
                               {"--input", kPlayInput.string(), "--dump-frames", frames.string(), "--dump-at",
                                "40,105,170,215,365,380,405,485,605,665,815,835"}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  // Every picture, sound, voice and gaiji the story names is there and reads,
  // and every voice plays (Sora's is 16-bit at 11,025 Hz).
  for (const char* problem : {"not found: ", "not found;", "cannot read", "cannot be decoded", "not an image pack",
                              "no output buffer"})
    EXPECT_EQ(r.stderrText.find(problem), std::string::npos) << problem << " in:\n" << r.stderrText;
  for (const std::string& t : ticks) {
    SCOPED_TRACE(t);
    EXPECT_EQ(CompareWithGolden(frames / (t + ".png"), "demo_play", t + ".png"), "");
  }
  // What a person sees, independent of the goldens: the title's moon, then
  // the scene's warm sky; the gaiji heart at the end of the first message.
  Rgb moon = PixelAt(frames / "000040.png", 610, 150);
  EXPECT_GT(moon.r, 240);
  EXPECT_GT(moon.g, 230);
  Rgb sky = PixelAt(frames / "000105.png", 400, 20);
  EXPECT_GT(sky.b, sky.g);  // dusk blue at the top of the sky
  Rgb heart = PixelAt(frames / "000215.png", 289, 572);
  EXPECT_GT(heart.r, 200);
  EXPECT_LT(heart.g, 140);
  // The "click to continue" marker at the window's corner: lit while the
  // choice waits, gone between two messages.
  Rgb waiting = PixelAt(frames / "000605.png", 746, 561);
  EXPECT_GT(waiting.r, 220);
  EXPECT_GT(waiting.g, 190);
  Rgb typing = PixelAt(frames / "000380.png", 746, 561);
  EXPECT_LT(typing.r, 120);
  EXPECT_GT(typing.b, typing.r);
}

// "/S": straight into the scene, which skips the lines that wait for clicks
// and ends by itself; the screenshot shows the closing line.
TEST(E2eDemo, UnattendedRunScreenshotMatchesItsGolden) {
  SKIP_WITHOUT_ENGINE();
  Game game = CopyGame(kDemoDir / "game", "demo");
  ASSERT_EQ(game.error, "");
  fs::remove(game.dir / "screenshot.bmp");
  RunResult r = RunGame(game, {600, "info", {"/S"}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  ASSERT_EQ(ScreenshotToPng(game.dir / "screenshot.bmp", game.dir / "screenshot.png"), "");
  EXPECT_EQ(CompareWithGolden(game.dir / "screenshot.png", "demo", "screenshot.png"), "");
}

// The same game read from Scenario.mpk (no Scenario folder) gives the same picture.
TEST(E2eDemo, PackedGameGivesTheSameScreenshot) {
  SKIP_WITHOUT_ENGINE();
  Game game = CopyGame(kDemoDir / "game-packed", "demo-packed");
  ASSERT_EQ(game.error, "");
  ASSERT_TRUE(fs::exists(game.dir / "Scenario.mpk"));
  ASSERT_FALSE(fs::exists(game.dir / "Scenario"));
  fs::remove(game.dir / "screenshot.bmp");
  RunResult r = RunGame(game, {600, "info", {"/S"}});
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  ASSERT_EQ(ScreenshotToPng(game.dir / "screenshot.bmp", game.dir / "screenshot.png"), "");
  EXPECT_EQ(CompareWithGolden(game.dir / "screenshot.png", "demo", "screenshot.png"), "");
}

// --- Sound in a real window ---------------------------------------------------

// Runs the demo in a window on a virtual X server (xvfb-run) for four seconds
// of real time with SDL's "disk" audio driver, which writes what the device
// plays (16-bit stereo at 48 kHz) into a file. Returns the samples of the left
// channel, or an error.
std::string PlayWindowedWithDiskAudio(const Game& game, std::vector<int16_t>& left) {
  const fs::path audio = game.dir / "audio.raw";
  fs::remove(audio);
  std::string command = "cd '" + game.dir.string() + "' && env TAVOK_LOCK_DIR='" + game.dir.string() +
                        "' SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + audio.string() + "'";
  command += " xvfb-run -a -s '-screen 0 1024x768x24' '" + EnginePath().string() +
             "' --game . --max-frames 120 > log.txt 2>&1";
  if (std::system(command.c_str()) != 0) return "the windowed run failed; see " + (game.dir / "log.txt").string();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(audio.string(), bytes) || bytes.size() < 4 * 48000)
    return "less than a second of audio written to " + audio.string();
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) left.push_back(int16_t(LoadU16(&bytes[i])));
  return {};
}

// Power of one frequency in the samples (Goertzel), per sample squared.
double PowerAt(const std::vector<int16_t>& s, double hz) {
  const double c = 2 * std::cos(2 * 3.14159265358979 * hz / 48000);
  double a = 0, b = 0;
  for (int16_t x : s) {
    const double n = x + c * a - b;
    b = a;
    a = n;
  }
  return (a * a + b * b - c * a * b) / double(s.size()) / double(s.size());
}

void ExpectTheDemoMusic(const std::vector<int16_t>& left) {
  // The title's music opens with E5, G5 and A5; 600, 700 and 1000 Hz are in no
  // note of it. Measured here the melody notes are about a thousand times stronger.
  const double tune = PowerAt(left, 659.26) + PowerAt(left, 783.99) + PowerAt(left, 880.0);
  const double off = PowerAt(left, 600.0) + PowerAt(left, 700.0) + PowerAt(left, 1000.0);
  EXPECT_GT(tune, 100 * off) << "tune " << tune << ", off the tune " << off;
}

bool HaveXvfbRun() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// In a real window with SDL's "disk" audio driver (chosen with SDL_AUDIODRIVER,
// which the engine honours even where no sound server or card is found), the
// written audio carries the title music.
TEST(E2eDemoSound, WindowedRunPlaysTheTitleMusic) {
  SKIP_WITHOUT_ENGINE();
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  Game game = CopyGame(kDemoDir / "game", "demo-sound");
  ASSERT_EQ(game.error, "");
  std::vector<int16_t> left;
  ASSERT_EQ(PlayWindowedWithDiskAudio(game, left), "");
  ExpectTheDemoMusic(left);
}

// --- Layer rules met while building the demo --------------------------------

// A solid box picture (RGBA, or grey when alpha < 0) packed into Scenario/NAME.
std::string PackBoxes(const Game& game, const std::string& name, const std::vector<Rgb>& cells, int alpha) {
  std::string command = "'" + ToolPath().string() + "' img -o '" + (game.dir / "Scenario" / name).string() + "'";
  for (size_t i = 0; i < cells.size(); ++i) {
    png::Image image;
    image.width = image.height = 40;
    image.format = alpha < 0 ? png::Format::Grey : png::Format::Rgba;
    for (int p = 0; p < 40 * 40; ++p) {
      if (alpha < 0) {
        image.pixels.push_back(uint8_t(cells[i].r));
        continue;
      }
      image.pixels.insert(image.pixels.end(),
                          {uint8_t(cells[i].r), uint8_t(cells[i].g), uint8_t(cells[i].b), uint8_t(alpha)});
    }
    const fs::path file = game.dir / (name + std::to_string(i) + ".png");
    if (!png::WriteFile(file.string(), image)) return "cannot write " + file.string();
    command += " '" + file.string() + "'";
  }
  return std::system(command.c_str()) == 0 ? "" : "tavok-tool img failed for " + name;
}

Game BuildLayerFaultGame() {
  Game game = BuildGame("demo_layers");
  if (!game.error.empty()) return game;
  for (const std::string& e : {PackBoxes(game, "box.mgr", {{255, 0, 0}}, 255),
                               PackBoxes(game, "two.mgr", {{0, 255, 0}, {0, 0, 255}}, 255),
                               PackBoxes(game, "grey.mgr", {{200, 200, 200}}, -1)})
    if (!e.empty()) game.error = e;
  return game;
}

std::string DumpTick(const Game& game, int tick) {
  const fs::path frames = game.dir / "frames";
  fs::remove_all(frames);
  fs::create_directories(frames);
  RunResult r = RunGame(game, {tick + 1, "info", {"--dump-frames", frames.string(), "--dump-at",
                                                  std::to_string(tick)}});
  if (r.exitStatus != 0) return "exit status " + std::to_string(r.exitStatus) + ": " + r.stderrText;
  return {};
}

fs::path TickPng(const Game& game, int tick) {
  std::string name = std::to_string(tick);
  return game.dir / "frames" / (std::string(6 - name.size(), '0') + name + ".png");
}

// Text on a layer, or a new cell of a 32-bit picture, used to narrow the
// layer's sprite to the picture's size at the top-left corner, so a picture
// placed anywhere else vanished (the title band with its text, an animated bird).
TEST(E2eDemoLayers, PlacedPictureStaysWithTextAndNewCells) {
  SKIP_WITHOUT_ENGINE();
  Game game = BuildLayerFaultGame();
  ASSERT_EQ(game.error, "");
  ASSERT_EQ(DumpTick(game, 12), "");  // the cell animation has stepped (3 ticks a cell)
  Rgb box = PixelAt(TickPng(game, 12), 230, 180);
  EXPECT_EQ(box.r, 255);
  EXPECT_EQ(box.g, 0);
  Rgb cell = PixelAt(TickPng(game, 12), 430, 180);
  EXPECT_TRUE((cell.g == 255 && cell.b == 0) || (cell.g == 0 && cell.b == 255))
      << "cell pixel " << cell.r << "," << cell.g << "," << cell.b;
}

// Two rules of the drawers that surprise game makers, pinned so that a change
// is deliberate: a rotated picture is first copied into a 32-bit surface whose
// alpha comes from the palette's reserved byte (0 for a grey picture) and is
// then drawn with source alpha, so a rotated 8-bit picture shows nothing; and a
// blend from an 8-bit source exists for mode 0 only, so other modes draw
// nothing. The scene's background (white) stays visible in both places.
TEST(E2eDemoLayers, RotatedGreyPictureDrawsNothing) {
  SKIP_WITHOUT_ENGINE();
  Game game = BuildLayerFaultGame();
  ASSERT_EQ(game.error, "");
  ASSERT_EQ(DumpTick(game, 12), "");
  Rgb centre = PixelAt(TickPng(game, 12), 620, 170);  // the centre: inside at any angle
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 255);
  EXPECT_EQ(centre.b, 255);
}

TEST(E2eDemoLayers, GreyPictureWithBlendModeDrawsNothing) {
  SKIP_WITHOUT_ENGINE();
  Game game = BuildLayerFaultGame();
  ASSERT_EQ(game.error, "");
  ASSERT_EQ(DumpTick(game, 12), "");
  Rgb spot = PixelAt(TickPng(game, 12), 620, 320);  // mode 3 (multiply) of grey 200
  EXPECT_EQ(spot.r, 255);
  EXPECT_EQ(spot.g, 255);
  EXPECT_EQ(spot.b, 255);
}

}  // namespace
}  // namespace tavok::e2e
