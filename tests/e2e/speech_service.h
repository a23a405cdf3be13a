#pragma once
// A speech-dispatcher of the test's own (espeak-ng output module, libao's
// null device) on a socket of its own, and what its log says it was asked to
// say: the engine is pointed at it through SPEECHD_ADDRESS.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace tavok::e2e {

namespace fs = std::filesystem;

inline constexpr const char* kServer = "/usr/bin/speech-dispatcher";
inline constexpr const char* kModules = "/usr/lib/speech-dispatcher-modules";

inline std::string ReadFile(const fs::path& file) {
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
  std::string Log() const { return ReadFile(dir_ / "log" / "speech-dispatcher.log"); }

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

inline std::vector<Heard> HeardFrom(const std::string& log) {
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

inline bool ServiceInstalled() { return fs::exists(kServer) && fs::exists(fs::path(kModules) / "sd_espeak-ng"); }
inline constexpr const char* kNotInstalled =
    "speech-dispatcher or its espeak-ng module is not installed (packages speech-dispatcher, "
    "speech-dispatcher-espeak-ng)";

// What was heard in order ("CANCEL" for a cancel), without the times.
inline std::vector<std::string> Texts(const std::vector<Heard>& heard) {
  std::vector<std::string> out;
  for (const Heard& h : heard) out.push_back(h.what);
  return out;
}

}  // namespace tavok::e2e
