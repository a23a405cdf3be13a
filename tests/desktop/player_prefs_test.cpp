// The player's own settings file in a private config folder.
#include "platform/desktop/player_prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tavok::desktop {
namespace {

namespace fs = std::filesystem;

// Each test gets a new folder of its own. The config folder inside it is only named, not created,
// so a test can start with it missing or put something else there.
struct PrefsFixture : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it holds the
    // real path.
    char name[] = "/tmp/tavok-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
  }
  // Returns the raw text, so tests can check spacing and line order; a missing file reads as
  // empty.
  std::string File() {
    std::ifstream f(dir / "config" / "tavok" / "tavok.conf");
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
};

TEST_F(PrefsFixture, AMissingFileHasNoValueAndTheFirstWriteMakesItsFolder) {
  EXPECT_EQ(PlayerPrefsPath(), (dir / "config" / "tavok" / "tavok.conf").string());
  EXPECT_FALSE(ReadPlayerPref("self-voicing"));
  std::string why;
  ASSERT_TRUE(WritePlayerPref("self-voicing", "on", &why)) << why;
  EXPECT_EQ(File(), "self-voicing = on\n");
  EXPECT_EQ(ReadPlayerPref("self-voicing"), "on");
}

TEST_F(PrefsFixture, AWriteReplacesItsLineAndKeepsTheOthers) {
  fs::create_directories(dir / "config" / "tavok");
  // Holds blanks and a tab around the key and value, a foreign key, and a commented-out line
  // naming the same key.
  std::ofstream(dir / "config" / "tavok" / "tavok.conf") << "# mine\n  self-voicing\t=  on \nother=1\n#self-voicing = x\n";
  EXPECT_EQ(ReadPlayerPref("self-voicing"), "on") << "blanks around key and value do not count";
  EXPECT_EQ(ReadPlayerPref("other"), "1");
  EXPECT_FALSE(ReadPlayerPref("self")) << "whole keys only";
  std::string why;
  ASSERT_TRUE(WritePlayerPref("self-voicing", "off", &why)) << why;
  // The replaced line keeps its place but takes the plain "key = value" form. The other lines stay
  // byte for byte, including the commented-out one.
  EXPECT_EQ(File(), "# mine\nself-voicing = off\nother=1\n#self-voicing = x\n");
}

TEST_F(PrefsFixture, AFolderThatCannotBeMadeFailsWithAReason) {
  // A regular file named config makes creating config/tavok fail whatever the user's rights, where
  // a permission bit would not stop root.
  std::ofstream(dir / "config") << "a file where the folder should be";
  std::string why;
  EXPECT_FALSE(WritePlayerPref("self-voicing", "on", &why));
  EXPECT_NE(why, "");
}

}  // namespace
}  // namespace tavok::desktop
