// The full-screen backlog played by the real engine with scripted input: the
// wheel opens it over a waiting message, its row 1 button replays the first
// message's voice, and a right click goes back to the same message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/nx/png_io.h"
#include "save/system_data/system_data_file.h"
#include "tests/e2e/e2e_harness.h"
#include "tests/graphics_display/pack_builder.h"
#include "tests/sound/sound_test_util.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One stretch of sound in what the null device played (--audio-out): from
// the first to the last sample that is not silent, with no gap over 0.1 s.
struct Heard {
  double start, end;  // seconds
  int peak;           // of the left channel
};
std::vector<Heard> Listen(const fs::path& wavFile) {
  std::ifstream in(wavFile, std::ios::binary);
  const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Heard> heard;
  const double rate = 48000;
  for (size_t f = 0; wav.size() >= 44 && f < (wav.size() - 44) / 4; ++f) {
    const int left = int16_t(uint16_t(wav[44 + f * 4] | wav[45 + f * 4] << 8));
    if (left == 0) continue;
    if (heard.empty() || f / rate > heard.back().end + 0.1) heard.push_back({f / rate, f / rate, 0});
    heard.back().end = f / rate;
    heard.back().peak = std::max(heard.back().peak, std::abs(left));
  }
  return heard;
}

TEST(E2eBacklog, WheelOpensThePageItsButtonReplaysTheVoiceAndRightClickReturns) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = BuildGame("backlog");
  ASSERT_EQ(game.error, "");
  const fs::path s = game.dir / "Scenario";
  WriteBytes(s / "button.mgr", testing::Pack({testing::SolidBitmap(60, 30, 0xFF30A040)}));
  std::vector<uint8_t> samples(11025 * 2 / 2, 0x10);  // half a second of 16-bit mono
  WriteBytes(s / "voice.wav", soundtest::MakeWave(soundtest::PcmFormat(1, 11025, 16), samples));
  const fs::path input = game.dir / "backlog.input";
  std::ofstream(input) << "5 move 400 300\n"
                          "20 down left\n21 up left\n"     // message 1 -> 2
                          "40 down left\n41 up left\n"     // message 2 -> 3
                          "60 wheel 120\n"                 // the backlog page opens
                          "70 move 720 50\n"
                          "72 down left\n73 up left\n"     // row 1's voice button
                          "90 down right\n91 up right\n"   // back to the story
                          "110 down left\n111 up left\n";  // message 3 ends the scene
  RunOptions o;
  o.maxFrames = 130;
  o.log = "trace";
  const fs::path heard = game.dir / "heard.wav";
  o.extraArgs = {"--input", input.string(), "--dump-frames", (game.dir / "frames").string(), "--dump-at", "80",
                 "--audio-out", heard.string()};
  const RunResult r = RunGame(game, o);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::string& log = r.stderrText;

  std::vector<std::string> t6;
  int shownThree = 0;
  for (const TraceLine& l : ParseTrace(log)) {
    if (l.thread == "T6") t6.push_back(l.text);
    if (l.thread == "T7" && l.text.rfind("msg.show 3", 0) == 0) ++shownThree;
  }
  EXPECT_NE(std::find(t6.begin(), t6.end(), "snd.backlog_voice 1"), t6.end()) << "the button ran its routine";
  EXPECT_NE(log.find("backlog row 1: replaying entry 0, \"Scenario\\voice.wav\""), std::string::npos)
      << log.substr(0, 4000);
  EXPECT_EQ(shownThree, 1) << "the waiting message is neither restarted nor lost";
  EXPECT_EQ(Count(log, "scene thread T7 ended"), 1u) << "only the last click ends the scene";

  // What the null device played: the voice as the first message started, then
  // silence, then the same voice again from tick 72 on, at the same level.
  const std::vector<Heard> sounds = Listen(heard);
  ASSERT_EQ(sounds.size(), 2u) << "the voice twice, and nothing else";
  EXPECT_LT(sounds[0].start, 0.2);
  EXPECT_NEAR(sounds[0].end - sounds[0].start, 0.5, 0.05);
  EXPECT_NEAR(sounds[1].start, 72 / 30.0, 0.1) << "the click on row 1's button";
  EXPECT_NEAR(sounds[1].end - sounds[1].start, 0.5, 0.05);
  EXPECT_GT(sounds[1].peak, 0);
  EXPECT_EQ(sounds[1].peak, sounds[0].peak) << "replayed at the voice level it first played at";

  // While open, the page (white: no scene behind it) shows the three messages
  // in rows 1..3, outlined in black, and row 4 is empty.
  png::Image shot;
  ASSERT_TRUE(png::ReadFile((game.dir / "frames" / "000080.png").string(), shot));
  auto inked = [&](int y0) {
    for (int y = y0; y < y0 + 30; ++y)
      for (int x = 160; x < 400; ++x) {
        const uint8_t* p = &shot.pixels[(size_t(y) * shot.width + size_t(x)) * shot.Channels()];
        if (p[0] < 64 && p[1] < 64 && p[2] < 64) return true;  // the black outline on white
      }
    return false;
  };
  EXPECT_TRUE(inked(40));
  EXPECT_TRUE(inked(140));
  EXPECT_TRUE(inked(240));
  EXPECT_FALSE(inked(340));
}

// The player's setting puts the backlog inside the message window: the wheel
// steps back through the old messages in the backlog colours, forward again,
// and past the newest old one gives the waiting message back, which a click
// then ends as usual.
TEST(E2eBacklog, InTheWindowTheWheelShowsTheSecondThenTheFirstThenLeaves) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = BuildGame("backlog_window");
  ASSERT_EQ(game.error, "");
  const fs::path scenario = game.dir / "Scenario";
  WriteBytes(scenario / "button.mgr", testing::Pack({testing::SolidBitmap(60, 30, 0xFF30A040)}));
  std::vector<uint8_t> samples(11025 * 2 / 2, 0x10);  // half a second of 16-bit mono
  WriteBytes(scenario / "voice.wav", soundtest::MakeWave(soundtest::PcmFormat(1, 11025, 16), samples));
  SystemData settings;
  settings.backlogInWindow = 1;
  settings.textSpeed = 0;  // typed whole at once
  fs::create_directories(game.dir / "save");
  ASSERT_TRUE(SaveSystemData(settings, (game.dir / "save").string()));
  const fs::path input = game.dir / "window.input";
  std::ofstream(input) << "5 move 400 300\n"
                          "10 down left\n11 up left\n"  // message 1 -> 2
                          "20 down left\n21 up left\n"  // message 2 -> 3
                          "30 wheel 120\n"               // the backlog opens at message 2
                          "40 wheel 120\n"               // message 1
                          "43 move 720 35\n"
                          "45 down left\n46 up left\n"  // its voice again, by the voice button
                          "50 wheel -120\n"              // message 2
                          "60 wheel -120\n"              // past the newest old one: message 3 again
                          "66 move 400 300\n"
                          "70 down left\n71 up left\n"; // message 3 ends, and the scene
  RunOptions o;
  o.maxFrames = 90;
  const fs::path heard = game.dir / "heard.wav";
  o.extraArgs = {"--input", input.string(), "--dump-frames", (game.dir / "frames").string(), "--dump-at",
                 "25,35,47,55,65", "--audio-out", heard.string()};
  const RunResult r = RunGame(game, o);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(Count(r.stderrText, "msg.show 3,"), 1u) << "the waiting message is not shown again by the scene";
  EXPECT_EQ(Count(r.stderrText, "scene thread T7 ended"), 1u) << "the click after the backlog ends the last message";
  EXPECT_EQ(Count(r.stderrText, "window backlog left at entry 1"), 1u) << r.stderrText.substr(0, 4000);

  // What the window shows: how far the text reaches, and in which colour.
  struct Shown {
    int right = -1;  // the rightmost inked column of the text line, -1 none
    bool blue = false;
  };
  auto shown = [&](const char* tick) {
    png::Image shot;
    Shown s;
    if (!png::ReadFile((game.dir / "frames" / (std::string(tick) + ".png")).string(), shot)) return s;
    for (int y = 465; y < 505; ++y)
      for (int x = 30; x < 799; ++x) {
        const uint8_t* p = &shot.pixels[(size_t(y) * shot.width + size_t(x)) * shot.Channels()];
        if (p[0] < 64 && p[1] < 64 && p[2] < 64) s.right = std::max(s.right, x);  // the black outline
        if (p[0] < 160 && p[2] > 200) s.blue = true;  // light blue inside it (white is the page)
      }
    return s;
  };
  const Shown live = shown("000025"), second = shown("000035"), first = shown("000047"),
              back = shown("000055"), again = shown("000065");
  EXPECT_FALSE(live.blue);
  EXPECT_TRUE(second.blue && first.blue && back.blue) << "old messages in the backlog colours";
  EXPECT_FALSE(again.blue);
  EXPECT_GT(live.right, second.right) << "\"three three three\" is longer than \"two two\"";
  EXPECT_GT(second.right, first.right) << "\"two two\" is longer than \"one\"";
  EXPECT_EQ(back.right, second.right);
  EXPECT_EQ(again.right, live.right);

  // The voice as message 1 started, and again from the voice button while
  // the backlog showed message 1 (the click did not leave the backlog).
  const std::vector<Heard> sounds = Listen(heard);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_LT(sounds[0].start, 0.2);
  EXPECT_NEAR(sounds[1].start, 45 / 30.0, 0.1);
  EXPECT_EQ(sounds[1].peak, sounds[0].peak);
}

}  // namespace
}  // namespace tavok::e2e
