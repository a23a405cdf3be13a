// Loose game names on a case-sensitive file system.
#include <fcntl.h>
#include <sys/stat.h>

#include "tests/archive/archive_test_fixture.h"

namespace tavok::test {
namespace {

class PathResolverTest : public GameFolderTest {
 protected:
  // Moves a folder's change time an hour back, as for a game installed long ago,
  // so its listing may be cached.
  static void AgeFolder(const char* path) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path, times, 0), 0);
  }
};

TEST_F(PathResolverTest, EveryComponentIgnoresCase) {
  WriteFile("scenario/bg/title.mgr", "title");
  EXPECT_EQ(Read("Scenario\\BG\\Title.MGR"), "title");
  EXPECT_EQ(Read("SCENARIO/bg\\TITLE.mgr"), "title");
  EXPECT_EQ(Read("Scenario\\\\BG\\Title.MGR"), "title");  // doubled separators collapse
  EXPECT_EQ(Read("Scenario\\BG\\Title.MGRX"), "<missing>");
  EXPECT_EQ(Read("Scenario\\BG\\"), "<missing>");
}

TEST_F(PathResolverTest, ExactCaseWins) {
  WriteFile("Scenario/bg/Title.mgr", "upper");
  WriteFile("Scenario/bg/title.mgr", "lower");
  WriteFile("Scenario/BG/x.mgr", "other folder");
  EXPECT_EQ(Read("Scenario\\bg\\Title.mgr"), "upper");
  EXPECT_EQ(Read("Scenario\\bg\\title.mgr"), "lower");
  EXPECT_EQ(Read("Scenario\\BG\\x.mgr"), "other folder");
  EXPECT_EQ(Read("Scenario\\bg\\x.mgr"), "<missing>");  // "bg" exists exactly, without x.mgr
  // No exact spelling: the first name in byte order ("T" < "t").
  EXPECT_EQ(Read("Scenario\\bg\\TITLE.MGR"), "upper");
}

TEST_F(PathResolverTest, ShiftJisNamesFindUtf8Files) {
  WriteFile("Scenario/音声/Voice.ogg", "voice");
  EXPECT_EQ(Read("Scenario\\\x89\xb9\x90\xba\\voice.OGG"), "voice");  // 音声 in Shift JIS
  // A second byte 0x5C is part of its character, not a separator: 表 is 0x95 0x5C.
  WriteFile("Scenario/表.txt", "table");
  EXPECT_EQ(Read("scenario\\\x95\x5c.TXT"), "table");
}

TEST_F(PathResolverTest, WritesReuseADifferentlyCasedFile) {
  WriteFile("save/scene001.dat", "old");
  FileRef file;
  ASSERT_TRUE(OpenResource("Save\\SCENE001.DAT", nullptr, file, 1, 1));
  ASSERT_TRUE(WriteAt(file, 0, "new", 3));
  CloseFile(file);
  EXPECT_EQ(ReadHostFile("save/scene001.dat"), "new");
  EXPECT_FALSE(fs::exists("save/SCENE001.DAT"));
  // A new file is created as named, inside the folder that matched.
  ASSERT_TRUE(OpenResource("SAVE\\Scene002.dat", nullptr, file, 1, 1));
  CloseFile(file);
  EXPECT_TRUE(fs::exists("save/Scene002.dat"));
}

TEST_F(PathResolverTest, FolderListingsAreCachedUntilTheFolderChanges) {
  for (int i = 0; i < 50; ++i) WriteFile("scenario/bg/f" + std::to_string(i) + ".bmp", "x");
  AgeFolder(".");
  AgeFolder("scenario");
  AgeFolder("scenario/bg");
  ClearDirectoryCache();
  unsigned long before = DirectoryScanCount();
  for (int i = 0; i < 50; ++i) {
    std::string name = "Scenario\\BG\\F" + std::to_string(i) + ".BMP";
    EXPECT_EQ(Read(name.c_str()), "x") << name;
  }
  EXPECT_EQ(DirectoryScanCount() - before, 3u);  // ".", "scenario", "scenario/bg" once each
  // A file that appears later is found: the folder's change invalidates its listing.
  WriteFile("scenario/bg/New.bmp", "new");
  EXPECT_EQ(Read("Scenario\\BG\\NEW.BMP"), "new");
}

}  // namespace
}  // namespace tavok::test
