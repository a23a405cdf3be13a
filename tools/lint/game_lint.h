#pragma once
// Static checks of a game folder: every script the game can reach, read
// without running it, for the mistakes that fail silently when it plays.
#include <cstdint>
#include <string>
#include <vector>

namespace tavok::tool {

struct LintFinding {
  std::string file;     // the script's game name, UTF-8 ("Scenario\scene01.msc")
  uint32_t offset = 0;  // code offset of the command
  std::string check;    // short id: "missing-file", "file-case", ...
  std::string message;  // UTF-8
};

struct LintResult {
  std::vector<LintFinding> findings;
  std::string error;  // non-empty when the game could not be checked at all
};

// Checks the game in the current folder (as the engine sees it when started
// there: loose files first, then Scenario.mpk).
LintResult LintGame();

}  // namespace tavok::tool
