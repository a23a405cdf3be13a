// Self-voicing against a real speech-dispatcher that the test starts on a
// socket of its own (espeak-ng output module, libao's null device): the
// engine, headless with self-voicing on in the player's settings file,
// sends the speaker, the message part by part and the choice captions in
// order, in Japanese, and advancing cancels what is being said. Without a service
// the engine says so once and plays on.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/pad_game.h"
#include "tests/e2e/speech_service.h"

namespace tavok::e2e {
namespace {

// A game run headless on the real clock (the speech goes out from a thread
// of its own while the game plays) with self-voicing on in the player's
// settings file.
struct SpokenGame : ::testing::Test {
  Game game;
  fs::path input;
  int frames = 150;
  bool Prepare(Game built) {
    game = std::move(built);
    if (!game.error.empty()) return false;
    input = game.dir / "input.txt";
    fs::create_directories(game.dir / "config" / "tavok");
    std::ofstream(game.dir / "config" / "tavok" / "tavok.conf") << "# written by hand\nself-voicing = on\n";
    setenv("XDG_CONFIG_HOME", (game.dir / "config").c_str(), 1);
    return true;
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("SPEECHD_ADDRESS");
  }
  // The engine on a speech service of its own, which the test then reads;
  // the run must end well.
  void RunWith(SpeechService& service, RunResult& r) {
    std::string why;
    ASSERT_TRUE(service.Start(why)) << why;
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + service.Socket().string()).c_str(), 1);
    r = Run();
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  }
  RunResult Run() {
    RunOptions o;
    o.maxFrames = frames;
    o.log = "info";
    o.realClock = true;
    o.extraArgs = {"--headless", "--input", input.string()};
    return RunGame(game, o);
  }
};

struct SelfVoicing : SpokenGame {
  void SetUp() override {
    if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
    ASSERT_TRUE(Prepare(BuildPadGame())) << game.error;
    // Down selects the title's start button and Return clicks it; Return
    // then passes the first message and the two parts of the second (30
    // ticks a second).
    std::ofstream(input) << "10 key Down down\n11 key Down up\n"
                            "20 key Return down\n21 key Return up\n"
                            "50 key Return down\n51 key Return up\n"
                            "80 key Return down\n81 key Return up\n"
                            "100 key Return down\n101 key Return up\n";
    // The choice comes a second and a half after the last Return; the run
    // then lasts long enough for both captions to be spoken on a slow
    // machine (a sanitizer build) before the engine's own cancel at its end.
    frames = 240;
  }
};

TEST_F(SelfVoicing, SpeaksTheSpeakerTheMessageAndTheCaptionsAndAdvancingCancels) {
  if (!ServiceInstalled()) GTEST_SKIP() << kNotInstalled;
  SpeechService service;
  RunResult r;
  ASSERT_NO_FATAL_FAILURE(RunWith(service, r));
  EXPECT_NE(r.stderrText.find("self-voicing through speech-dispatcher"), std::string::npos) << r.stderrText;

  const std::string log = service.Log();
  EXPECT_NE(log.find("SET SELF LANGUAGE ja"), std::string::npos) << "spoken as Japanese";
  std::vector<Heard> heard = HeardFrom(log);
  const std::vector<std::string> what = Texts(heard);
  // The last cancel is the engine's own at its end.
  const std::vector<std::string> want = {"ミナ", "おはよう", "CANCEL", "いい天気だ", "CANCEL", "ね",
                                         "CANCEL", "どちらへ？", "北へ行く", "南へ行く", "CANCEL"};
  ASSERT_EQ(what, want) << r.stderrText;
  // The cancel after "ね" came with the Return press, not with the next
  // message: the scene waits one and a half seconds before its choice.
  EXPECT_GT(heard[7].at - heard[6].at, 1.0) << "advancing stops the speech at once";
}

TEST_F(SelfVoicing, F6SwitchesItOnAndOffAndTheSettingsFileKeepsTheChoice) {
  if (!ServiceInstalled()) GTEST_SKIP() << kNotInstalled;
  const fs::path prefs = game.dir / "config" / "tavok" / "tavok.conf";
  std::ofstream(prefs) << "# written by hand\nself-voicing = off\n";
  // On while the first message shows (Return at 50 passes it), off while
  // the first part of the second shows: its second part and the choice are
  // not read out.
  std::ofstream(input, std::ios::app) << "40 key F6 down\n41 key F6 up\n"
                                                          "65 key F6 down\n66 key F6 up\n";
  SpeechService service;
  RunResult r;
  ASSERT_NO_FATAL_FAILURE(RunWith(service, r));
  EXPECT_EQ(Texts(HeardFrom(service.Log())), (std::vector<std::string>{"ミナ", "おはよう", "CANCEL", "いい天気だ", "CANCEL"}))
      << "switched on: the message on the screen; switched off: silence\n" << r.stderrText;
  EXPECT_EQ(ReadFile(prefs), "# written by hand\nself-voicing = off\n") << "the choice is kept, other lines stay";
}

TEST_F(SelfVoicing, WithoutASpeechServiceOneLineSaysSoAndTheGamePlaysOn) {
  setenv("SPEECHD_ADDRESS", ("unix_socket:" + (game.dir / "no-such.sock").string()).c_str(), 1);
  const RunResult r = Run();
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  size_t lines = 0;
  for (size_t at = r.stderrText.find("no speech service"); at != std::string::npos;
       at = r.stderrText.find("no speech service", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << r.stderrText;
  EXPECT_NE(r.stderrText.find("main loop ended after " + std::to_string(frames) + " ticks"), std::string::npos)
      << r.stderrText;
}

// The demo's opening, read as a player reads it: ruby by its base text, the
// gaiji heart and the inline pause silent, the page wait splitting the
// first message into two utterances.
struct SelfVoicingOnTheDemo : SpokenGame {
  void SetUp() override {
    if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
    const fs::path demo = fs::path(TAVOK_BINARY_DIR) / "demo" / "game";
    if (!fs::is_directory(demo)) GTEST_SKIP() << "the demo is not built";
    ASSERT_TRUE(Prepare(CopyGame(demo, "self_voicing_demo"))) << game.error;
    // The reader's clicks: past the opening movie, the title's start button,
    // then the first message's page wait and end and the second and third
    // messages' ends.
    std::ofstream(input) << "3 move 400 300\n5 down left\n6 up left\n"
                            "43 move 400 380\n44 down left\n45 up left\n"
                            "175 down left\n176 up left\n"
                            "220 down left\n221 up left\n"
                            "375 down left\n376 up left\n"
                            "495 down left\n496 up left\n";
    frames = 520;
  }
};

TEST_F(SelfVoicingOnTheDemo, ReadsTheOpeningTextAsItIsShown) {
  if (!ServiceInstalled()) GTEST_SKIP() << kNotInstalled;
  SpeechService service;
  RunResult r;
  ASSERT_NO_FATAL_FAILURE(RunWith(service, r));
  // As written: "【ミナ】ねえ、見て！　<夕焼,ゆうや>けの空に、\w600雲が…よ。\n\rソラも早くおいでよ\g1",
  // "…<景色,けしき>は、…<本当,・>に…" (ruby and emphasis dots) and "…約束（ハート）" (the
  // game's gaiji pair turns the last into gaiji 1). The last cancel is the
  // engine's own at its end.
  const std::vector<std::string> want = {
      "ミナ", "ねえ、見て！　夕焼けの空に、雲がゆっくり流れていくよ。", "CANCEL", "ソラも早くおいでよ", "CANCEL",
      "ソラ", "この丘の上から見る景色は、いつ来ても本当にきれいだね。ミナと来られて、よかった。", "CANCEL",
      "ミナ", "あっ、鳥が飛んでいく！　風車もくるくる回ってるね。「また明日も来ようね」って、約束", "CANCEL",
      "ソラ", "ねえ、明日は何をしようか？", "CANCEL"};
  EXPECT_EQ(Texts(HeardFrom(service.Log())), want) << r.stderrText;
}

}  // namespace
}  // namespace tavok::e2e
