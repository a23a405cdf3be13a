// Self-voicing against a real speech-dispatcher that the test starts on a
// socket of its own (espeak-ng output module, libao's null device): the
// engine, headless with self-voicing on in the player's settings file,
// sends the speaker, the message part by part and the choice captions in
// order, in Japanese, and advancing cancels what is being said. Without a service
// the engine says so once and plays on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "tests/e2e/pad_game.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kServer = "/usr/bin/speech-dispatcher";
constexpr const char* kModules = "/usr/lib/speech-dispatcher-modules";

std::string ReadAll(const fs::path& file) {
  std::ifstream f(file);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// One speech-dispatcher with its configuration, socket and log in a folder
// of its own below /tmp (a socket's path must stay short).
class SpeechService {
 public:
  SpeechService() {
    char name[] = "/tmp/tavok-speech-XXXXXX";
    if (mkdtemp(name)) dir_ = name;
  }
  ~SpeechService() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  bool Start(std::string& why) {
    if (dir_.empty()) {
      why = "no folder below /tmp";
      return false;
    }
    fs::create_directories(dir_ / "conf");
    fs::create_directories(dir_ / "log");
    fs::create_directories(dir_ / "home");
    // Level 5 logs every message as it is queued and every cancel.
    std::ofstream(dir_ / "conf" / "speechd.conf") << "LogLevel 5\n"
                                                     "LogDir \"" << (dir_ / "log").string() << "\"\n"
                                                     "AudioOutputMethod \"libao\"\n"
                                                     "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                                                     "DefaultModule espeak-ng\n";
    std::ofstream(dir_ / "home" / ".libao") << "default_driver=null\n";
    pid_ = fork();
    if (pid_ == 0) {
      setenv("HOME", (dir_ / "home").c_str(), 1);
      const std::string conf = (dir_ / "conf").string(), sock = Socket().string(), log = (dir_ / "log").string(),
                        pid = (dir_ / "pid").string();
      execl(kServer, kServer, "-s", "-t", "0", "-C", conf.c_str(), "-m", kModules, "-c", "unix_socket", "-S",
            sock.c_str(), "-L", log.c_str(), "-P", pid.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200; ++i) {
      if (fs::exists(Socket())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why = "speech-dispatcher did not open its socket; its log:\n" + Log();
    return false;
  }
  fs::path Socket() const { return dir_ / "speechd.sock"; }
  std::string Log() const { return ReadAll(dir_ / "log" / "speech-dispatcher.log"); }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

// What the service received: queued texts and "CANCEL", with the time of day
// in seconds.
struct Heard {
  std::string what;
  double at = 0;
};

std::vector<Heard> HeardFrom(const std::string& log) {
  std::vector<Heard> heard;
  static const std::regex line(
      R"(\[\w+ \w+ +\d+ (\d+):(\d+):(\d+) \d+ : (\d+)\] speechd: +(?:Queueing message \|([^|]*)\| with priority|(Cancel) received))");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const double at = std::stoi(m[1]) * 3600.0 + std::stoi(m[2]) * 60.0 + std::stoi(m[3]) + std::stoi(m[4]) / 1e6;
    heard.push_back({m[6].matched ? "CANCEL" : m[5].str(), at});
  }
  return heard;
}

bool ServiceInstalled() { return fs::exists(kServer) && fs::exists(fs::path(kModules) / "sd_espeak-ng"); }
constexpr const char* kNotInstalled =
    "speech-dispatcher or its espeak-ng module is not installed (packages speech-dispatcher, "
    "speech-dispatcher-espeak-ng)";

struct SelfVoicing : ::testing::Test {
  Game game;
  void SetUp() override {
    if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
    game = BuildPadGame();
    ASSERT_EQ(game.error, "");
    // The player's settings file: self-voicing on.
    fs::create_directories(game.dir / "config" / "tavok");
    std::ofstream(game.dir / "config" / "tavok" / "tavok.conf") << "# written by hand\nself-voicing = on\n";
    setenv("XDG_CONFIG_HOME", (game.dir / "config").c_str(), 1);
    // Down selects the title's start button and Return clicks it; Return
    // then passes the first message and the two parts of the second (real
    // clock, 30 ticks a second).
    std::ofstream(game.dir / "input.txt") << "10 key Down down\n11 key Down up\n"
                                             "20 key Return down\n21 key Return up\n"
                                             "50 key Return down\n51 key Return up\n"
                                             "80 key Return down\n81 key Return up\n"
                                             "100 key Return down\n101 key Return up\n";
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("SPEECHD_ADDRESS");
  }
  // The engine on a speech service of its own, which the test then reads.
  void RunWith(SpeechService& service, RunResult& r) {
    std::string why;
    ASSERT_TRUE(service.Start(why)) << why;
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + service.Socket().string()).c_str(), 1);
    r = Run();
  }
  RunResult Run() {
    RunOptions o;
    o.maxFrames = 150;
    o.log = "info";
    o.realClock = true;  // the speech goes out from a thread of its own while the game plays
    o.extraArgs = {"--headless", "--input", (game.dir / "input.txt").string()};
    return RunGame(game, o);
  }
};

TEST_F(SelfVoicing, SpeaksTheSpeakerTheMessageAndTheCaptionsAndAdvancingCancels) {
  if (!ServiceInstalled()) GTEST_SKIP() << kNotInstalled;
  SpeechService service;
  RunResult r;
  ASSERT_NO_FATAL_FAILURE(RunWith(service, r));
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_NE(r.stderrText.find("self-voicing through speech-dispatcher"), std::string::npos) << r.stderrText;

  const std::string log = service.Log();
  EXPECT_NE(log.find("SET SELF LANGUAGE ja"), std::string::npos) << "spoken as Japanese";
  std::vector<Heard> heard = HeardFrom(log);
  std::vector<std::string> what;
  for (const Heard& h : heard) what.push_back(h.what);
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
  std::ofstream(game.dir / "input.txt", std::ios::app) << "40 key F6 down\n41 key F6 up\n"
                                                          "65 key F6 down\n66 key F6 up\n";
  SpeechService service;
  RunResult r;
  ASSERT_NO_FATAL_FAILURE(RunWith(service, r));
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  std::vector<std::string> what;
  for (const Heard& h : HeardFrom(service.Log())) what.push_back(h.what);
  EXPECT_EQ(what, (std::vector<std::string>{"ミナ", "おはよう", "CANCEL", "いい天気だ", "CANCEL"}))
      << "switched on: the message on the screen; switched off: silence\n" << r.stderrText;
  EXPECT_EQ(ReadAll(prefs), "# written by hand\nself-voicing = off\n") << "the choice is kept, other lines stay";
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
  EXPECT_NE(r.stderrText.find("main loop ended after 150 ticks"), std::string::npos) << r.stderrText;
}

}  // namespace
}  // namespace tavok::e2e
