// Where the engine writes the folders a game names.
#include <gtest/gtest.h>

#include <fstream>

#include "archive/write_folder.h"
#include "common/log.h"
#include "tests/save/scratch_game.h"

namespace tavok {
namespace {

using test::ScratchGame;

TEST(WriteFolder, NamesThatLeaveTheGameFolderAreRecognised) {
  const std::pair<const char*, bool> cases[] = {
      {"save", true},           {"data\\save", true},    {"a/b", true},         {"", true},
      {"..", false},            {"..\\up", false},       {"save\\..\\..", false}, {"a/../b", false},
      {"\\root", false},        {"/tmp/x", false},       {"C:\\x", false},      {"c:", false},
      {"...", true},            {"..name", true},
  };
  for (const auto& [name, inside] : cases) EXPECT_EQ(StaysInsideGameFolder(name), inside) << name;
}

TEST(WriteFolder, ThePlayersFolderFollowsXdgDataHome) {
  ScratchGame game("wf_xdg");
  EXPECT_EQ(UserDataFolder(""), game.fallback().string());
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", game.root().c_str(), 1);
  EXPECT_EQ(UserDataFolder(""), (game.root() / ".local/share/tavok/game").string());
}

// A folder beside the game that cannot be made (a file has its name) and a
// name that leaves the game folder both go to the player's folder; the
// warning is given once.
TEST(WriteFolder, FallsBackToThePlayersFolderWithOneWarning) {
  ScratchGame game("wf_fallback");
  std::ofstream(game.game() / "blocked") << "a file, not a folder";
  int warnings = 0;
  log::SetLevel(log::Level::Warn);
  log::SetSink([&](log::Level level, const std::string&) { warnings += level == log::Level::Warn; });
  WriteFolderState state;
  EXPECT_EQ(ResolveWriteFolder("", "save", state), "save");
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(ResolveWriteFolder("", "blocked", state), (game.fallback() / "blocked").string());
  EXPECT_EQ(ResolveWriteFolder("", "..\\up", state), game.fallback().string());
  EXPECT_EQ(ResolveWriteFolder("", "/abs", state), game.fallback().string());
  log::SetSink(nullptr);
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(std::filesystem::is_directory(game.fallback() / "blocked"));
  EXPECT_FALSE(std::filesystem::exists(game.root() / "up"));
  EXPECT_FALSE(std::filesystem::exists("/abs"));
}

TEST(WriteFolder, AnExistingFolderIsFoundWithoutRegardToCase) {
  ScratchGame game("wf_case");
  std::filesystem::create_directories(game.game() / "SaveData");
  WriteFolderState state;
  EXPECT_EQ(ResolveWriteFolder("", "savedata", state), "SaveData");
}

}  // namespace
}  // namespace tavok
