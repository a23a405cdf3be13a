// Buttons and choices end to end, headless with scripted input: a title
// screen whose buttons change picture under the pointer and start the game,
// used by mouse and by the arrow keys and Return; a three-way choice of text
// links whose branches show different pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/nx/png_io.h"
#include "tests/e2e/buttons_game.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

fs::path WriteInput(const Game& game, const std::string& events) {
  fs::path input = game.dir / "input.txt";
  std::ofstream(input) << events;
  return input;
}

// The colour (0xFFRRGGBB) of one pixel of a dumped frame.
uint32_t PixelAt(const fs::path& png, int x, int y) {
  png::Image image;
  std::string error;
  if (!png::ReadFile(png.string(), image, &error)) {
    ADD_FAILURE() << png << ": " << error;
    return 0;
  }
  const size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * size_t(image.Channels());
  return 0xFF000000u | uint32_t(image.pixels[at]) << 16 | uint32_t(image.pixels[at + 1]) << 8 | image.pixels[at + 2];
}

std::string Hex(uint32_t c) {
  char b[12];
  std::snprintf(b, sizeof b, "%08X", c);
  return b;
}

// Runs the game with the input until `frames`, dumping the given ticks.
RunResult Play(const Game& game, const std::string& events, int frames, const std::string& dumpAt) {
  RunOptions o;
  o.maxFrames = frames;
  o.extraArgs = {"--input", WriteInput(game, events).string(), "--dump-frames", (game.dir / "frames").string(),
                 "--dump-at", dumpAt};
  return RunGame(game, o);
}

fs::path FrameFile(const Game& game, int tick) {
  char name[16];
  std::snprintf(name, sizeof name, "%06d.png", tick);
  return game.dir / "frames" / name;
}

bool TraceHas(const RunResult& r, const std::string& thread, const std::string& text) {
  for (const TraceLine& l : ParseTrace(r.stderrText))
    if (l.thread == thread && l.text.rfind(text, 0) == 0) return true;
  return false;
}

TEST(E2eButtons, TheMouseHoversAndClicksTheStartButton) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = BuildButtonsGame();
  ASSERT_EQ(game.error, "");
  RunResult r = Play(game,
                     "5 move 350 225\n"   // over the start button
                     "12 move 600 500\n"  // away again
                     "18 move 399 249\n"  // its bottom-right corner
                     "20 down left\n21 up left\n",
                     30, "4,10,16,19,30");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 4), 350, 225)), Hex(kButton));
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 10), 350, 225)), Hex(kButtonHover)) << "under the pointer";
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 10), 350, 325)), Hex(kButton)) << "the other button stays";
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 16), 350, 225)), Hex(kButton)) << "the pointer left";
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 19), 350, 225)), Hex(kButtonHover));
  EXPECT_TRUE(TraceHas(r, "T1", "mode 2")) << "the click sent the title script to its start label";
  EXPECT_TRUE(TraceHas(r, "T7", "msg.show 1,")) << "the game began";
}

TEST(E2eButtons, ArrowKeysSelectAndReturnClicks) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = BuildButtonsGame();
  ASSERT_EQ(game.error, "");
  // Items count from the top layer: 1 is "quit" (layer 11), 2 is "start".
  RunResult r = Play(game,
                     "5 key Down down\n6 key Down up\n"  // from none back to the last item: start
                     "10 key Up down\n11 key Up up\n"    // forward, wrapping to item 1: quit
                     "15 key Down down\n16 key Down up\n"  // back to start
                     "20 key Return down\n21 key Return up\n",
                     30, "8,13,18");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 8), 350, 225)), Hex(kButtonHover));
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 8), 350, 325)), Hex(kButton));
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 13), 350, 225)), Hex(kButton));
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 13), 350, 325)), Hex(kButtonHover));
  EXPECT_EQ(Hex(PixelAt(FrameFile(game, 18), 350, 225)), Hex(kButtonHover));
  EXPECT_TRUE(TraceHas(r, "T1", "mode 2")) << "Return clicked the selected button";
  EXPECT_FALSE(TraceHas(r, "T1", "quit"));
}

TEST(E2eButtons, EachWayOfTheChoiceShowsItsPicture) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  // The links stand on lines 2..4 of the window: x from 40, 96 pixels wide,
  // tops at 486, 521 and 556, 24 high.
  struct Case {
    const char* way;
    int y;
    uint32_t colour;
  } cases[] = {{"north", 490, kNorth}, {"south", 530, kSouth}, {"west", 570, kWest}};
  for (const Case& c : cases) {
    Game game = BuildButtonsGame();
    ASSERT_EQ(game.error, "");
    const std::string y = std::to_string(c.y);
    RunResult r = Play(game,
                       "5 move 350 225\n6 down left\n7 up left\n"  // start the game
                       "60 move 600 300\n61 down left\n62 up left\n"  // beside the links: asked again
                       "100 move 60 " + y + "\n110 down left\n111 up left\n",
                       130, "105,130");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(Hex(PixelAt(FrameFile(game, 105), 10, 10)), Hex(kBackground)) << c.way << ": not chosen yet";
    EXPECT_EQ(Hex(PixelAt(FrameFile(game, 130), 10, 10)), Hex(c.colour)) << c.way;
  }
}

}  // namespace
}  // namespace tavok::e2e
