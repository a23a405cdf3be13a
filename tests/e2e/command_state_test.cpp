// The command reference's list of commands that are not built yet, checked
// against the engine: every command runs once in a small game's start-up
// script, and the ones the engine refuses as not built must be exactly the
// listed ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "script/commands/command_table.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The mnemonics listed under the reference's "not built yet" heading.
std::set<std::string> ListedAsNotBuilt() {
  std::istringstream doc(ReadText(fs::path(TAVOK_SOURCE_DIR) / "docs/script-language.md"));
  std::set<std::string> listed;
  std::string line;
  bool inside = false;
  while (std::getline(doc, line)) {
    if (line.rfind("## ", 0) == 0) inside = line == "## Commands not built yet";
    if (!inside || line.rfind("- `", 0) != 0) continue;
    listed.insert(line.substr(3, line.find('`', 3) - 3));
  }
  return listed;
}

// Operands of the right kinds, all zero: enough to reach the handler.
std::string ZeroOperands(const char* signature) {
  std::string out;
  for (const char* c = signature; *c; ++c) {
    if (!out.empty()) out += ", ";
    out += *c == 's' ? "\"\"" : *c == 'h' ? "5" : "0";
  }
  return out;
}

TEST(CommandState, TheNotBuiltListMatchesTheEngine) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  const fs::path dir = fs::path(TAVOK_BINARY_DIR) / "e2e/command-state";
  fs::remove_all(dir);
  // One game per command, all run by one shell script (a process each, with
  // a lock folder of its own so that other tests' engines do not stop it).
  std::string script = "set -u\n";
  for (const auto& group : commands::CommandGroups()) {
    for (const auto& c : group.commands) {
      const fs::path game = dir / c.mnemonic;
      fs::create_directories(game / "Scenario");
      std::ofstream(game / "system.s") << "    " << c.mnemonic << (*c.operands ? " " : "") << ZeroOperands(c.operands)
                                       << "\n    end\n";
      script += "'" + ToolPath().string() + "' asm -o '" + (game / "Scenario/system.msc").string() + "' '" +
                (game / "system.s").string() + "' && TAVOK_LOCK_DIR='" + game.string() + "' '" + EnginePath().string() + "' --game '" + game.string() +
                "' --headless --virtual-clock --max-frames 1 --log debug > '" + (game / "log").string() + "' 2>&1\n";
    }
  }
  std::ofstream(dir / "run.sh") << script;
  std::system(("bash '" + (dir / "run.sh").string() + "'").c_str());

  std::set<std::string> refused;
  for (const auto& group : commands::CommandGroups()) {
    for (const auto& c : group.commands) {
      const std::string log = ReadText(dir / c.mnemonic / "log");
      EXPECT_NE(log.find("startup"), std::string::npos) << c.mnemonic << " did not run:\n" << log;
      if (log.find("not built yet") != std::string::npos) refused.insert(c.mnemonic);
    }
  }
  EXPECT_EQ(refused, ListedAsNotBuilt()) << "docs/script-language.md, section \"Commands not built yet\"";
}

}  // namespace
}  // namespace tavok::e2e
