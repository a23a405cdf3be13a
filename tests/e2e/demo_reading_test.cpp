// Reading the demo a second time: the first run reads its first three
// messages and is closed (the engine quits through mode 102 and writes
// system.dat with their read flags); later runs in the same folder find them
// read. Skipping only read text, Ctrl, the middle button's click function and
// the demo's skip button all pass messages 1-3 and stop at message 5, the
// first unread one; the click function cannot start skipping there. Shift
// jumps straight to message 5, with the scene and the music a reader would
// have there. The auto button moves the story on without clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "graphics/nx/png_io.h"
#include "tests/e2e/demo_window.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoGame = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";

// A click skips the opening movie, another starts the game.
constexpr char kToTheStory[] = "3 move 400 300\n5 down left\n6 up left\n43 move 400 380\n44 down left\n45 up left\n";
// Where the demo's auto and skip buttons sit on the message window.
constexpr char kAutoButton[] = "608 458";
constexpr char kSkipButton[] = "712 458";

// Debug logs, not traces: while skipping, the demo's pinwheel slot turns
// over and over within a frame, and tracing each turn takes many seconds.
RunResult Play(const Game& game, const std::string& name, const std::string& input, int frames,
               const std::vector<std::string>& extraArgs = {}) {
  const fs::path file = game.dir / (name + ".input");
  std::ofstream(file) << kToTheStory << input;
  std::vector<std::string> args = {"--input", file.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return RunGame(game, {frames, "debug", args});
}

// The messages started, in order, from the debug line each start leaves.
std::vector<int> Started(const std::string& log) {
  std::vector<int> ids;
  static const std::regex start("message ([0-9]+) of scene 1 starts");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), start); it != std::sregex_iterator(); ++it)
    ids.push_back(std::stoi((*it)[1]));
  return ids;
}

// The first run: clicks end message 1 (its page wait and its end) and 2, so
// 3 starts; then the window is closed and the demo's question 終了しますか？
// answered はい.
Game GameReadOnce() {
  Game game = CopyGame(kDemoGame, "demo_reading");
  if (!game.error.empty()) return game;
  const RunResult first = Play(game, "first",
                               "175 down left\n176 up left\n220 down left\n221 up left\n"
                               "375 down left\n376 up left\n420 close\n430 move 400 270\n440 down left\n441 up left\n",
                               600);
  if (first.exitStatus != 0) game.error = "the first run failed:\n" + first.stderrText.substr(0, 3000);
  else if (Started(first.stderrText) != std::vector<int>{1, 2, 3})
    game.error = "the first run did not read messages 1-3";
  else if (!fs::exists(game.dir / "save" / "system.dat"))
    game.error = "quitting did not write system.dat";
  return game;
}

// Why the window tests cannot run here; empty when they can.
std::string WindowUnavailable() {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) return "the engine or the demo is not built";
  if (!fs::exists(kXvfb) || !fs::exists(kXwd) || !fs::exists(kXdotool)) return "Xvfb, xwd or xdotool is not installed";
  return "";
}

// The demo in a real window on a game read once, its story started: the
// opening movie, then はじめから, clicked until message 1 shows (a slow start
// may miss a click).
struct StoryWindow {
  Game game;
  DemoWindow window;
  std::string Log() const { return EngineLog(game); }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
  // Empty when the story shows, else why not.
  std::string Open() {
    game = GameReadOnce();
    if (!game.error.empty()) return game.error;
    if (std::string e = window.Start(game, "debug"); !e.empty()) return e;
    for (int attempt = 0; attempt < 8; ++attempt) {
      window.x.ClickAt(400, 380);
      if (window.x.WaitFor([&] { return Logged("message 1 of scene 1 starts, read before"); }, 4)) return "";
    }
    return "the story did not start:\n" + EngineLog(game).substr(0, 3000);
  }
};

TEST(E2eDemoReading, ReadFlagsFromAnEarlierRunLetSkippingStopAtTheFirstUnread) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  const Game game = GameReadOnce();
  ASSERT_EQ(game.error, "");
  const std::vector<int> stopsAtFive = {1, 2, 3, 5};
  const std::string stopped = "message 5 of scene 1 is unread: skipping ends";

  // Ctrl held from the first message on, to the end of the run.
  const RunResult ctrl = Play(game, "ctrl", "60 key Control down\n", 300);
  ASSERT_EQ(ctrl.exitStatus, 0) << ctrl.stderrText.substr(0, 3000);
  EXPECT_EQ(Started(ctrl.stderrText), stopsAtFive) << "stops at 5 though Ctrl stays down";
  EXPECT_NE(ctrl.stderrText.find("message 3 of scene 1 starts, read before"), std::string::npos);
  EXPECT_NE(ctrl.stderrText.find(stopped), std::string::npos);
  EXPECT_EQ(ctrl.stderrText.find("no wait or end"), std::string::npos)
      << "a parallel slot spun through a whole turn's work while skipping and was stopped";

  // The skip button, clicked on message 1.
  const std::string click = std::string("60 move ") + kSkipButton + "\n120 down left\n121 up left\n";
  const RunResult button = Play(game, "button", click, 300);
  ASSERT_EQ(button.exitStatus, 0) << button.stderrText.substr(0, 3000);
  EXPECT_EQ(Started(button.stderrText), stopsAtFive);
  EXPECT_NE(button.stderrText.find("skip mode starts"), std::string::npos);
  EXPECT_NE(button.stderrText.find(stopped), std::string::npos);

  // The middle button ("skip" by default) starts skipping on message 1; on
  // message 5, which is unread, it must not start again (a skip there would
  // close 5 at once and show 6).
  const RunResult middle =
      Play(game, "middle", "120 down middle\n121 up middle\n250 down middle\n251 up middle\n", 350);
  ASSERT_EQ(middle.exitStatus, 0) << middle.stderrText.substr(0, 3000);
  EXPECT_EQ(Started(middle.stderrText), stopsAtFive);
  EXPECT_NE(middle.stderrText.find("skip click function refused: the message is unread"), std::string::npos);
}

// The loudness of the left channel of what the null device played
// (--audio-out) between two moments, in seconds.
double Loudness(const fs::path& wavFile, double from, double to) {
  std::ifstream in(wavFile, std::ios::binary);
  const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t frames = wav.size() >= 44 ? (wav.size() - 44) / 4 : 0;
  const size_t first = size_t(from * 48000), last = std::min(frames, size_t(to * 48000));
  double sum = 0;
  for (size_t f = first; f < last; ++f) {
    const double left = int16_t(uint16_t(wav[44 + f * 4] | wav[45 + f * 4] << 8));
    sum += left * left;
  }
  return last > first ? std::sqrt(sum / double(last - first)) : 0;
}

// Pixels of two frames that differ inside a rectangle, leaving out `hole`.
struct Box {
  int x, y, w, h;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
int DifferingPixels(const fs::path& a, const fs::path& b, const Box& box, const Box& hole = {0, 0, 0, 0}) {
  png::Image pa, pb;
  if (!png::ReadFile(a.string(), pa) || !png::ReadFile(b.string(), pb)) return -1;
  if (pa.width != pb.width || pa.height != pb.height || pa.format != pb.format) return -1;
  const int c = pa.Channels();
  int differing = 0;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      if (hole.Holds(x, y)) continue;
      const size_t at = (size_t(y) * size_t(pa.width) + size_t(x)) * size_t(c);
      if (!std::equal(pa.pixels.begin() + long(at), pa.pixels.begin() + long(at) + c, pb.pixels.begin() + long(at)))
        ++differing;
    }
  return differing;
}

// Shift on message 1 runs system-menu routine 5: the scene passes the read
// messages 1-3 unseen and stops at 5, which waits on screen as it would for
// a reader who clicked there (Sora faded in, the name plate and the text, the
// music going on); clicks then go on reading. Without a routine 5 the menu
// mode would open on nothing and the story would freeze at message 1.
TEST(E2eDemoReading, ShiftJumpsToTheFirstUnreadMessageWithTheSceneAndMusicOfThatPoint) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  const Game game = GameReadOnce();
  ASSERT_EQ(game.error, "");
  const fs::path jumpFrames = game.dir / "jump-frames", jumpSound = game.dir / "jump.wav";
  const RunResult jump = Play(game, "shift", "100 key Shift down\n102 key Shift up\n260 down left\n261 up left\n", 300,
                              {"--dump-frames", jumpFrames.string(), "--dump-at", "230", "--audio-out",
                               jumpSound.string()});
  ASSERT_EQ(jump.exitStatus, 0) << jump.stderrText.substr(0, 3000);
  const std::string& log = jump.stderrText;
  EXPECT_EQ(Started(log), (std::vector<int>{1, 5, 6})) << "1, then the jump to 5; a click reads on to 6\n"
                                                     << log.substr(0, 4000);
  EXPECT_NE(log.find("jump to unread: stopped at message 5; music \"Scenario\\sound\\bgm.ogg\""), std::string::npos);

  // A reader of a fresh copy clicks through 1-3 (1 has a page wait) to message 5.
  Game reader = CopyGame(kDemoGame, "demo_reading_clicks");
  ASSERT_EQ(reader.error, "");
  const fs::path readFrames = reader.dir / "frames", readSound = reader.dir / "read.wav";
  const RunResult read = Play(reader, "clicks", "175 down left\n176 up left\n220 down left\n221 up left\n"
                                                "375 down left\n376 up left\n495 down left\n496 up left\n",
                              620, {"--dump-frames", readFrames.string(), "--dump-at", "600", "--audio-out",
                                    readSound.string()});
  ASSERT_EQ(read.exitStatus, 0) << read.stderrText.substr(0, 3000);
  ASSERT_EQ(Started(read.stderrText), (std::vector<int>{1, 2, 3, 5}));

  // The name plate, the message window with its text and what shows through
  // it (the hills, both friends) are the same, but for the blinking marker;
  // so is Sora's face, which is only there once he has faded in. The sky,
  // the pinwheel and the flapping bird move all the time and are left out.
  const fs::path a = jumpFrames / FrameFile(230), b = readFrames / FrameFile(600);
  EXPECT_EQ(DifferingPixels(a, b, {40, 400, 180, 40}), 0) << "the name plate";
  EXPECT_EQ(DifferingPixels(a, b, {0, 425, 800, 175}, {730, 550, 40, 30}), 0) << "the message window";
  EXPECT_EQ(DifferingPixels(a, b, {560, 290, 80, 60}), 0) << "Sora's face";
  const Rgb face = PixelAt(a, 600, 320);
  EXPECT_GT(face.r, 200) << "Sora is there";

  // The music plays after the jump as loud as it does for the reader.
  const double jumped = Loudness(jumpSound, 4.5, 7.5), reading = Loudness(readSound, 17.5, 20.5);
  EXPECT_GT(reading, 100);
  EXPECT_GT(jumped, reading * 0.7);
  EXPECT_LT(jumped, reading * 1.4);
}

TEST(E2eDemoReading, TheAutoButtonMovesTheStoryOnWithoutClicks) {
  if (!EngineExists() || !fs::is_directory(kDemoGame)) GTEST_SKIP() << "the engine or the demo is not built";
  Game game = CopyGame(kDemoGame, "demo_auto");
  ASSERT_EQ(game.error, "");
  const std::string click = std::string("60 move ") + kAutoButton + "\n120 down left\n121 up left\n";
  const RunResult autoRun = Play(game, "auto", click, 700);
  ASSERT_EQ(autoRun.exitStatus, 0) << autoRun.stderrText.substr(0, 3000);
  EXPECT_EQ(Started(autoRun.stderrText), (std::vector<int>{1, 2, 3})) << "two messages passed without a click";
  EXPECT_NE(autoRun.stderrText.find("auto mode starts"), std::string::npos);
  // The same pointer move without the click: the story waits at message 1.
  const RunResult still = Play(game, "still", std::string("60 move ") + kAutoButton + "\n", 700);
  ASSERT_EQ(still.exitStatus, 0);
  EXPECT_EQ(Started(still.stderrText), (std::vector<int>{1}));
}

// The same in a real window under Xvfb, with real X clicks from xdotool: a
// click on the skip button passes the read messages 1-3 and stops at 5; a
// click on the auto button then moves on to message 6 with no other click.
TEST(E2eDemoReading, InAWindowTheSkipAndAutoButtonsTakeRealClicks) {
  if (std::string why = WindowUnavailable(); !why.empty()) GTEST_SKIP() << why;
  StoryWindow story;
  ASSERT_EQ(story.Open(), "");
  DemoDisplay& x = story.window.x;

  // A click that comes before the buttons show goes to the message instead
  // (which is read, so skipping still stops at 5): click until skipping starts.
  bool skipping = false;
  for (int attempt = 0; attempt < 3 && !skipping; ++attempt) {
    x.ClickAt(712, 458);  // スキップ
    skipping = x.WaitFor([&] { return story.Logged("skip mode starts"); }, 5);
  }
  ASSERT_TRUE(skipping) << story.Log().substr(0, 4000);
  EXPECT_TRUE(x.WaitFor([&] { return story.Logged("message 5 of scene 1 is unread: skipping ends"); }, 20))
      << story.Log().substr(0, 4000);
  std::string log = story.Log();
  EXPECT_EQ(Started(log), (std::vector<int>{1, 2, 3, 5})) << "skipping passed 1-3 and nothing past 5";

  x.ClickAt(608, 458);  // オート
  EXPECT_TRUE(x.WaitFor([&] { return story.Logged("auto mode starts"); }, 5)) << "the auto button took no click";
  EXPECT_TRUE(x.WaitFor([&] { return story.Logged("message 6 of scene 1 starts"); }, 30))
      << "auto mode did not move on from message 5";
  story.window.Stop();
  log = story.Log();
  const std::vector<int> started = Started(log);
  ASSERT_GE(started.size(), 5u);
  EXPECT_EQ(std::vector<int>(started.begin(), started.begin() + 5), (std::vector<int>{1, 2, 3, 5, 6}));
}

// The reading keys in a real window, with real X input: the wheel turned
// forward (button 4) opens the backlog page, its こえ button replays Mina's
// voice and the wheel turned back (button 5) returns to the story; Shift then
// jumps past the read messages 1-3 to message 5, and A starts auto mode,
// which moves on to message 6 with no click.
TEST(E2eDemoReading, InAWindowTheWheelShiftAndATakeRealInput) {
  if (std::string why = WindowUnavailable(); !why.empty()) GTEST_SKIP() << why;
  StoryWindow story;
  ASSERT_EQ(story.Open(), "");
  DemoDisplay& x = story.window.x;
  // The sky at the top of the picture: the backlog's backdrop covers it.
  auto skyShows = [&] {
    if (!x.Capture()) return false;
    const uint32_t p = x.image.At(x.ox + 400, x.oy + 20);
    return (p & 0xFF) > 60 && (p >> 16 & 0xFF) > 30;
  };

  x.Run("mousemove " + std::to_string(x.ox + 400) + " " + std::to_string(x.oy + 300));
  bool page = false;
  for (int attempt = 0; attempt < 3 && !page; ++attempt) {
    x.Run("click 4");
    page = x.WaitFor([&] { return story.Logged("backlog.msc loaded into T6"); }, 4);
  }
  ASSERT_TRUE(page) << "the wheel did not open the backlog\n" << story.Log().substr(0, 4000);
  EXPECT_TRUE(x.WaitFor([&] { return !skyShows(); }, 5)) << "the backlog page does not cover the scene";
  bool replayed = false;
  for (int attempt = 0; attempt < 4 && !replayed; ++attempt) {
    x.ClickAt(680, 80);  // row 1's こえ
    replayed = x.WaitFor([&] { return story.Logged("replaying entry 0, \"Scenario\\voice\\mina01.wav\""); }, 3);
  }
  EXPECT_TRUE(replayed) << story.Log().substr(0, 4000);
  x.Run("mousemove " + std::to_string(x.ox + 400) + " " + std::to_string(x.oy + 300));
  x.Run("click 5");
  EXPECT_TRUE(x.WaitFor(skyShows, 5)) << "the wheel turned back did not leave the backlog";

  x.Key("Shift_L");
  EXPECT_TRUE(x.WaitFor([&] { return story.Logged("jump to unread: stopped at message 5"); }, 10))
      << "Shift did not jump\n" << story.Log().substr(0, 4000);
  x.Key("a");
  EXPECT_TRUE(x.WaitFor([&] { return story.Logged("auto mode starts"); }, 5)) << "A did not start auto mode";
  EXPECT_TRUE(x.WaitFor([&] { return story.Logged("message 6 of scene 1 starts"); }, 30))
      << "auto mode did not move on from message 5";
  story.window.Stop();
  EXPECT_EQ(Started(story.Log()), (std::vector<int>{1, 5, 6})) << "the backlog moved the story on";
}

}  // namespace
}  // namespace tavok::e2e
