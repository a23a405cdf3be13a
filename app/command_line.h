#pragma once
// The command line of the engine: `--` options of our own, and the game's
// switches "/S", "/P", "/E", "/F", each found as a plain substring of the
// remaining arguments joined by spaces (so "/S" inside a longer word counts).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tavok {

struct CommandLine {
  std::string gameDir;          // --game DIR (not searched for switches)
  bool headless = false;        // --headless
  bool virtualClock = false;    // --virtual-clock
  uint32_t maxFrames = 0;       // --max-frames N (0: no limit)
  std::string inputFile;        // --input FILE
  std::string virtualPadFile;   // --virtual-pad FILE
  std::string dumpDir;          // --dump-frames DIR
  std::string audioOut;         // --audio-out FILE: the null sound device's output
  std::set<uint32_t> dumpAt;    // --dump-at T1,T2,... (empty: every presented frame)
  std::string logLevel;         // --log LEVEL
  bool frameStats = false;      // --frame-stats
  bool help = false, version = false;

  std::string switchText;       // the non-option arguments joined by spaces
  bool switchS = false, switchP = false, switchE = false, switchF = false;
};

// Parses argv[1..]; on a bad option returns false with the reason in *error.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string* error);

// The game's switch rule on its own: case-sensitive substring search.
void FindSwitches(CommandLine& cl);

const char* UsageText();

}  // namespace tavok
