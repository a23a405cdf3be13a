// The file access layer: loose files before archives, the lookup key, reads
// through a FileRef, the missing-file message and the sharing rule.
#include <sys/stat.h>

#include "archive/archive_format.h"
#include "tests/archive/archive_test_fixture.h"

namespace tavok::test {
namespace {

class FileAccessTest : public GameFolderTest {
 protected:
  // Entries become readable as "Scenario" plus their stored name. A failed ASSERT ends only this
  // helper, so the test itself goes on.
  void OpenScenario(const std::vector<std::pair<std::string, std::string>>& files, bool sorted = true) {
    WriteArchive("Scenario.mpk", files, sorted);
    ASSERT_TRUE(OpenArchive("Scenario.mpk", archives_, "Scenario"));
  }
};

// The loose file appears after the archive has already answered for the same name, so the choice
// must be made again at each open. The sizes tell the two apart: 5 bytes loose, 8 archived.
TEST_F(FileAccessTest, LooseFileShadowsTheArchivedOne) {
  OpenScenario({{"\\system.msc", "archived"}});
  EXPECT_EQ(Read("Scenario\\system.msc"), "archived");
  WriteFile("Scenario/system.msc", "loose");
  FileRef file;
  ASSERT_TRUE(OpenResource("Scenario\\system.msc", &archives_, file, 0, 1));
  EXPECT_EQ(file.inArchive, 0);
  EXPECT_EQ(FileSize(file), 5u);
  EXPECT_EQ(Read("Scenario\\system.msc"), "loose");
}

// The lookup key starts at the first backslash and is lowered, so capitals after it do not matter
// to a lowered index.
TEST_F(FileAccessTest, NamesBelowTheFolderAreLoweredButTheFolderIsNot) {
  OpenScenario({{"\\bg\\title.mgr", "title"}, {"\\system.msc", "sys"}});
  EXPECT_EQ(Read("Scenario\\BG\\Title.MGR"), "title");
  EXPECT_EQ(Read("Scenario\\SYSTEM.MSC"), "sys");
  // The folder part is compared as written: "scenario\" is not "Scenario\".
  EXPECT_EQ(Read("scenario\\bg\\title.mgr"), "<missing>");
  EXPECT_EQ(Read("SCENARIO\\system.msc"), "<missing>");
  EXPECT_EQ(Read("Other\\system.msc"), "<missing>");
}

// Lowering byte by byte would turn 0x41 into 0x61, which is another character and so another name.
// The ".TXT" after it must still be lowered, so the walk has to step over the pair and then go on.
TEST_F(FileAccessTest, SecondByteOfADoubleByteCharacterIsNotLowered) {
  // 0x83 0x41 is one character whose second byte looks like "A".
  OpenScenario({{"\\\x83\x41.txt", "katakana"}});
  EXPECT_EQ(Read("Scenario\\\x83\x41.TXT"), "katakana");
  EXPECT_EQ(Read("Scenario\\\x83\x61.txt"), "<missing>");
}

// The key runs from the first real backslash to the end of the name. With its backslash and zero,
// a rest of 62 digits needs 64 bytes and fits; 63 digits would need 65 and is refused rather than
// cut.
TEST_F(FileAccessTest, LookupKeyRule) {
  struct Case {
    const char* name;
    bool ok;
    const char* key;
  } cases[] = {
      {"Scenario\\BG\\Title.MGR", true, "\\bg\\title.mgr"},
      {"Scenario\\\x83\x41Z.bmp", true, "\\\x83\x41z.bmp"},
      // 0x95 0x5C is one character: its second byte is not a backslash.
      {"\x95\x5C" "dir\\A.txt", true, "\\a.txt"},
      {"\x95\x5C" "noslash", false, ""},
      {"noslash.txt", false, ""},
      {"x\\" "123456789012345678901234567890123456789012345678901234567890123", false, ""},
      {"x\\" "12345678901234567890123456789012345678901234567890123456789012", true,
       "\\12345678901234567890123456789012345678901234567890123456789012"},
  };
  for (const auto& c : cases) {
    char key[kArchiveKeySize];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(MakeArchiveKey(c.name, key), c.ok);
    // When no key can be made, only the return value counts; the buffer is not compared.
    if (c.ok) {
      EXPECT_STREQ(key, c.key);
    }
  }
}

TEST_F(FileAccessTest, UnsortedIndexStillFindsEveryEntry) {
  std::vector<std::pair<std::string, std::string>> files;
  // 41 is prime, so i * 7 % 41 gives each number from 1 to 40 once in jumbled order, starting with
  // f34 and f27. A binary search that trusted the stored order would miss some of them.
  for (int i = 40; i > 0; --i) files.push_back({"\\f" + std::to_string(i * 7 % 41) + ".dat", "v" + std::to_string(i)});
  OpenScenario(files, /*sorted=*/false);
  for (const auto& [name, content] : files) {
    std::string game = "Scenario" + name;
    EXPECT_EQ(Read(game.c_str()), content) << game;
  }
}

// An archive without entries is valid and takes up a record; it differs from a file too short to
// hold the header.
TEST_F(FileAccessTest, ZeroEntryArchiveIsAddedAndMatchesNothing) {
  OpenScenario({});
  EXPECT_EQ(archives_.count, 1);
  EXPECT_EQ(archives_.records[0].entryCount, 0);
  EXPECT_EQ(Read("Scenario\\system.msc"), "<missing>");
}

// The index was loaded when the archive was opened, so the lookup still succeeds and the failure
// comes later, at opening the archive file.
TEST_F(FileAccessTest, ArchiveGoneAfterOpeningFailsWithoutAMessage) {
  OpenScenario({{"\\a.dat", "A"}});
  fs::remove("Scenario.mpk");
  archives_.missingFiles.enabled = 1;
  EXPECT_EQ(Read("Scenario\\a.dat"), "<missing>");
  EXPECT_TRUE(ShownMessages().empty());  // the entry was found; only its archive is gone
  EXPECT_TRUE(LogMentions("cannot be opened"));
}

// Offsets count from the start of the packed file, and its size is the limit, although the archive
// file goes on. Reading 3 bytes at 8 would end at 11, past the 10 bytes of a.dat.
TEST_F(FileAccessTest, ReadsStayInsideThePackedFile) {
  OpenScenario({{"\\a.dat", "0123456789"}, {"\\b.dat", "NEIGHBOUR"}});
  FileRef file;
  ASSERT_TRUE(OpenResource("Scenario\\a.dat", &archives_, file, 0, 1));
  EXPECT_EQ(file.inArchive, 1);
  char buffer[16] = {};
  ASSERT_TRUE(ReadAt(file, 3, buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "3456");
  EXPECT_FALSE(ReadAt(file, 8, buffer, 3));  // would run into the neighbour's bytes
  EXPECT_FALSE(ReadAt(file, 1, buffer, 0));  // the whole length from 1 does not fit
  ASSERT_TRUE(ReadAt(file, 0, buffer, 0));
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  // A closed reference must answer with size 0 and refuse reads instead of using its old position.
  CloseFile(file);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(FileSize(file), 0u);
  EXPECT_FALSE(ReadAt(file, 0, buffer, 1));
}

TEST_F(FileAccessTest, AReusedFileRefForgetsItsArchiveOffset) {
  // The padding puts x.dat away from the archive's start. If that offset survived the second open,
  // reading the 6-byte loose file would start beyond its end.
  OpenScenario({{"\\pad.dat", std::string(100, 'p')}, {"\\x.dat", "archived"}});
  WriteFile("loose.txt", "loose!");
  FileRef file;
  ASSERT_TRUE(OpenResource("Scenario\\x.dat", &archives_, file, 0, 1));
  ASSERT_EQ(file.inArchive, 1);
  ASSERT_TRUE(OpenResource("loose.txt", &archives_, file, 0, 1));
  EXPECT_EQ(file.inArchive, 0);
  char buffer[6];
  ASSERT_TRUE(ReadAt(file, 0, buffer, 0));
  EXPECT_EQ(std::string(buffer, 6), "loose!");
}

// A message needs four things together: the set's switch, the caller's flag, a file set, and a
// backslash in the name. The failing rows each lack one of them, except the two that expect a
// message.
TEST_F(FileAccessTest, MissingFileMessageOnlyWithReportSwitch) {
  OpenScenario({{"\\system.msc", "sys"}});
  struct Case {
    int reportSwitch, reportFlag;
    const char* name;
    const ArchiveState* set;
    size_t messages;
  } cases[] = {
      {0, 1, "Scenario\\missing.bmp", &archives_, 0},
      {1, 0, "Scenario\\missing.bmp", &archives_, 0},
      {1, 1, "Scenario\\missing.bmp", &archives_, 1},
      {1, 1, "Scenario\\missing.bmp", nullptr, 0},  // no archives: no engine to show it
      {1, 1, "Other\\missing.bmp", &archives_, 1},
      {1, 1, "missing.bmp", &archives_, 0},  // no backslash: silent even with the switch
      {1, 1, "", &archives_, 0},
      {1, 1, "Scenario\\system.msc", &archives_, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    archives_.missingFiles.enabled = c.reportSwitch;
    ShownMessages().clear();
    FileRef file;
    bool found = OpenResource(c.name, c.set, file, 0, c.reportFlag);
    EXPECT_EQ(found, c.messages == 0 && std::string(c.name) == "Scenario\\system.msc");
    ASSERT_EQ(ShownMessages().size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(ShownMessages()[0].text, "ファイルが見つかりませんでした");
      EXPECT_EQ(ShownMessages()[0].caption, c.name);
    }
  }
}

// Two engines' file sets in one process: each reports to its own reporter
// under its own switch.
TEST_F(FileAccessTest, EachFileSetReportsMissingFilesToItsOwnReporter) {
  std::vector<std::string> otherCaptions;
  ArchiveState other;
  // The callback refers to otherCaptions, which is declared first and so outlives the file set.
  other.missingFiles = {1, [&](const char*, const char* caption) { otherCaptions.push_back(caption); }};
  archives_.missingFiles.enabled = 1;
  FileRef file;
  EXPECT_FALSE(OpenResource("Scenario\\a.bmp", &archives_, file, 0, 1));
  EXPECT_FALSE(OpenResource("Scenario\\b.bmp", &other, file, 0, 1));
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ShownMessages()[0].caption, "Scenario\\a.bmp");
  EXPECT_EQ(otherCaptions, std::vector<std::string>{"Scenario\\b.bmp"});
  other.missingFiles.enabled = 0;  // one switched off leaves the other on
  EXPECT_FALSE(OpenResource("Scenario\\c.bmp", &other, file, 0, 1));
  EXPECT_FALSE(OpenResource("Scenario\\d.bmp", &archives_, file, 0, 1));
  EXPECT_EQ(otherCaptions.size(), 1u);
  EXPECT_EQ(ShownMessages().size(), 2u);
}

TEST_F(FileAccessTest, MissingFileCaptionIsShownInUtf8) {
  archives_.missingFiles.enabled = 1;
  FileRef file;
  // The name is passed as Shift JIS bytes, and the caption has to be converted before it is shown.
  EXPECT_FALSE(OpenResource("Scenario\\\x89\xb9\x90\xba.ogg", &archives_, file, 0, 1));  // 音声.ogg
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ShownMessages()[0].caption, "Scenario\\音声.ogg");
}

// Opening with 1 as the fourth argument means writing: the loose file is created or emptied, even
// though the archive has an entry of that name.
TEST_F(FileAccessTest, WritesGoToLooseFilesAndTruncate) {
  OpenScenario({{"\\save\\s.dat", "archived"}});
  // The folder must exist beforehand, since opening for writing creates files but no folders.
  fs::create_directories("Scenario/save");
  FileRef file;
  ASSERT_TRUE(OpenResource("Scenario\\save\\s.dat", &archives_, file, 1, 1));
  ASSERT_TRUE(WriteAt(file, 0, "longer content", 14));
  CloseFile(file);
  ASSERT_TRUE(OpenResource("Scenario\\save\\s.dat", &archives_, file, 1, 1));
  // The earlier 14 bytes are gone by now, so writing 2 bytes at offset 2 gives a size of 4, not
  // 14.
  ASSERT_TRUE(WriteAt(file, 2, "ab", 2));  // after truncation: two zero bytes, then "ab"
  EXPECT_EQ(FileSize(file), 4u);
  CloseFile(file);
  EXPECT_EQ(ReadHostFile("Scenario/save/s.dat"), std::string("\0\0ab", 4));
  // A folder that does not exist is not created, and the archive is never written.
  EXPECT_FALSE(OpenResource("Nowhere\\s.dat", &archives_, file, 1, 1));
  EXPECT_FALSE(fs::exists("Nowhere"));
}

// A reference into an archive shares its file with the other entries, so writing through it is
// refused and the content stays.
TEST_F(FileAccessTest, WriteAtRefusesArchivedFiles) {
  OpenScenario({{"\\a.dat", "archived"}});
  FileRef file;
  ASSERT_TRUE(OpenResource("Scenario\\a.dat", &archives_, file, 0, 1));
  EXPECT_FALSE(WriteAt(file, 0, "x", 1));
  CloseFile(file);
  EXPECT_EQ(Read("Scenario\\a.dat"), "archived");
}

TEST_F(FileAccessTest, WriterExcludesOthersReadersShare) {
  OpenScenario({{"\\a.dat", "A"}, {"\\b.dat", "B"}});
  WriteFile("data.bin", "x");
  FileRef reader1, reader2, writer;
  // Two files of one archive, and one loose file twice: readers share.
  ASSERT_TRUE(OpenResource("Scenario\\a.dat", &archives_, reader1, 0, 1));
  ASSERT_TRUE(OpenResource("Scenario\\b.dat", &archives_, reader2, 0, 1));
  // An open entry counts as a reader of the archive file itself, so the archive cannot be opened
  // for writing until both are closed.
  EXPECT_FALSE(OpenResource("Scenario.mpk", nullptr, writer, 1, 1));  // not under its readers
  CloseFile(reader1);
  CloseFile(reader2);
  ASSERT_TRUE(OpenResource("data.bin", nullptr, reader1, 0, 1));
  ASSERT_TRUE(OpenResource("data.bin", nullptr, reader2, 0, 1));
  EXPECT_FALSE(OpenResource("data.bin", nullptr, writer, 1, 1));
  CloseFile(reader1);
  CloseFile(reader2);
  ASSERT_TRUE(OpenResource("data.bin", nullptr, writer, 1, 1));
  FileRef second;
  EXPECT_FALSE(OpenResource("data.bin", nullptr, second, 0, 1));
  // The lookup ignores case, so this name leads to the same file and must meet the same lock.
  EXPECT_FALSE(OpenResource("DATA.BIN", nullptr, second, 1, 1));
  CloseFile(writer);
  EXPECT_TRUE(OpenResource("data.bin", nullptr, second, 0, 1));
}

TEST_F(FileAccessTest, OnlyRegularFilesOpen) {
  fs::create_directories("Scenario/bg");
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
  // blocking open would hang the test.
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  FileRef file;
  EXPECT_FALSE(OpenResource("Scenario", nullptr, file, 0, 1));
  EXPECT_FALSE(OpenResource("Scenario\\bg", nullptr, file, 0, 1));
  EXPECT_FALSE(OpenResource("pipe", nullptr, file, 0, 1));  // and does not hang
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace
}  // namespace tavok::test
