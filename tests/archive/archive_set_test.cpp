// The archive set: records, field limits, damaged archives and the search on
// mounted media.
#include "archive/archive_format.h"
#include "common/bytes.h"
#include "tests/archive/archive_test_fixture.h"

namespace tavok::test {
namespace {

using ArchiveSetTest = GameFolderTest;

// The second open returns success because a record for "Scenario" already exists, so Other.mpk is
// never consulted and a.txt still reads "first". The record keeps the folder with its closing
// backslash, ready to compare with the start of a game name, and the path in canonical absolute
// form.
TEST_F(ArchiveSetTest, SameFolderTwiceAddsOneRecord) {
  WriteArchive("Scenario.mpk", {{"\\a.txt", "first"}});
  WriteArchive("Other.mpk", {{"\\a.txt", "second"}});
  ASSERT_TRUE(OpenArchive("Scenario.mpk", archives_, "Scenario"));
  ASSERT_TRUE(OpenArchive("Other.mpk", archives_, "Scenario"));  // already stood for
  EXPECT_EQ(archives_.count, 1);
  EXPECT_STREQ(archives_.records[0].folder, "Scenario\\");
  EXPECT_EQ(Read("Scenario\\a.txt"), "first");
  EXPECT_EQ(fs::path(archives_.records[0].path), fs::canonical("Scenario.mpk"));
}

// The loop makes one archive more than the table holds: opens 0 to 31 return 1, and the open with
// i = 32 must return 0 and leave the earlier records alone.
TEST_F(ArchiveSetTest, RecordsAreSearchedInOrderAndAThirtyThirdIsRefused) {
  for (int i = 0; i < kMaxArchives + 1; ++i) {
    std::string name = "a" + std::to_string(i) + ".mpk";
    WriteArchive(name, {{"\\n.txt", std::to_string(i)}});
    std::string folder = "F" + std::to_string(i);
    EXPECT_EQ(OpenArchive(name.c_str(), archives_, folder.c_str()), i < kMaxArchives ? 1 : 0) << i;
  }
  EXPECT_EQ(archives_.count, kMaxArchives);
  // F31 sits in the last slot, so reading it shows that the search reaches the end of the table.
  // F32 has an archive on disk but no record, so its name matches nothing.
  EXPECT_EQ(Read("F31\\n.txt"), "31");
  EXPECT_EQ(Read("F32\\n.txt"), "<missing>");
  EXPECT_TRUE(LogMentions("already holds 32"));
}

// The folder field has 16 bytes for the name, the added backslash and the zero: 14 + 1 + 1 = 16
// fits, and 15 letters would need 17.
TEST_F(ArchiveSetTest, NamesThatDoNotFitTheirFieldsAreRefused) {
  WriteArchive("x.mpk", {{"\\n.txt", "n"}});
  EXPECT_FALSE(OpenArchive("x.mpk", archives_, "ABCDEFGHIJKLMNO"));  // 15 + "\" + zero > 16
  EXPECT_EQ(archives_.count, 0);
  EXPECT_TRUE(OpenArchive("x.mpk", archives_, "ABCDEFGHIJKLMN"));  // 14 fits
  EXPECT_STREQ(archives_.records[0].folder, "ABCDEFGHIJKLMN\\");

  // A host path longer than the path field.
  fs::path deep = std::string(120, 'd') + "/" + std::string(120, 'e');
  // Each folder name has 120 characters, which a host file system accepts, yet the relative name
  // is already 120 + 1 + 120 + 1 + 8 = 250 characters long and the record stores an absolute path.
  WriteArchive(deep / "long.mpk", {{"\\n.txt", "n"}});
  std::string name = (deep / "long.mpk").string();
  EXPECT_FALSE(OpenArchive(name.c_str(), archives_, "Deep"));
  EXPECT_EQ(archives_.count, 1);
  EXPECT_TRUE(LogMentions("is longer than"));
}

// Builds the 8 header bytes: the index offset, then the entry count. The length is passed
// explicitly because the numbers contain zero bytes that would end a C string early.
std::string Header(uint32_t indexOffset, uint32_t entryCount) {
  uint8_t h[8];
  StoreU32(h, indexOffset);
  StoreU32(h + 4, entryCount);
  return std::string(reinterpret_cast<char*>(h), 8);
}

// An index entry takes 40 bytes, and the sizes follow from that. Two entries at offset 8 need 88
// bytes, but "index cut short" has 87. The offset 0xFFFFFFF0 plus 40 would wrap to 24 in 32 bits
// and seem to lie inside the 48-byte file, so the sum needs wider arithmetic. The huge count must
// be reported as over the limit, not as an index that does not fit.
TEST_F(ArchiveSetTest, DamagedArchivesFailCleanly) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"empty file", "", "too short"},
      {"truncated header", std::string("\x08\0\0", 3), "too short"},
      {"index past the end", Header(4096, 1) + std::string(40, '\0'), "does not fit"},
      {"index cut short", Header(8, 2) + std::string(79, '\0'), "does not fit"},
      {"huge entry count", Header(8, 0xFFFFFFFFu) + std::string(400, '\0'), "an archive may hold"},
      {"offset near 4 GiB", Header(0xFFFFFFF0u, 1) + std::string(40, '\0'), "does not fit"},
      {"index over the header", Header(0, 1) + std::string(40, '\0'), "overlaps the header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a line logged for an earlier case could satisfy the checks of the current one.
    logLines_.clear();
    WriteFile("bad.mpk", c.bytes);
    EXPECT_FALSE(OpenArchive("bad.mpk", archives_, "Bad"));
    EXPECT_EQ(archives_.count, 0);
    EXPECT_TRUE(LogMentions("bad.mpk")) << c.what;
    EXPECT_TRUE(LogMentions(c.logged)) << c.what;
  }
}

// The layout is the header at 0, "good" at 8 and the index at 12. The index itself fits, so the
// archive opens; a bad range in one entry costs only that entry.
TEST_F(ArchiveSetTest, EntryPastTheEndFailsToOpenOthersStillRead) {
  // One good entry and one that claims bytes beyond the archive.
  ArchiveEntry entries[2];
  std::strcpy(entries[0].name, "\\good.txt");
  entries[0].offset = 8;
  entries[0].size = 4;
  std::strcpy(entries[1].name, "\\past.txt");
  entries[1].offset = 10;
  entries[1].size = 0xFFFFFFF0u;
  auto index = EncodeIndex(entries);
  WriteFile("Scenario.mpk", Header(12, 2) + "good" +
                                std::string(index.begin(), index.end()));
  ASSERT_TRUE(OpenArchive("Scenario.mpk", archives_, "Scenario"));
  EXPECT_EQ(Read("Scenario\\good.txt"), "good");
  EXPECT_EQ(Read("Scenario\\past.txt"), "<missing>");
  EXPECT_TRUE(LogMentions("lies past the end"));
}

TEST_F(ArchiveSetTest, ArchiveNamesWithoutTerminatorAreCut) {
  // A 32-byte name field without a zero: lookups compare its first 31 bytes.
  ArchiveEntry entry;
  std::memset(entry.name, 'a', sizeof entry.name);
  entry.name[0] = '\\';
  entry.offset = 8;
  entry.size = 1;
  std::vector<uint8_t> index = EncodeIndex({&entry, 1});
  // Overwrites the whole encoded name field, so that it decodes to a backslash and 31 letters with
  // no zero anywhere in the 32 bytes.
  for (size_t i = 0; i < kArchiveNameSize; ++i) index[i] = uint8_t('a' ^ kArchiveKey);
  index[0] = uint8_t('\\' ^ kArchiveKey);
  WriteFile("Scenario.mpk", Header(9, 1) + "x" + std::string(index.begin(), index.end()));
  ASSERT_TRUE(OpenArchive("Scenario.mpk", archives_, "Scenario"));
  // Backslash plus 30 letters is 31 bytes and equals the cut name; one letter more makes a 32-byte
  // key, which no longer matches.
  EXPECT_EQ(Read(("Scenario\\" + std::string(30, 'a')).c_str()), "x");
  EXPECT_EQ(Read(("Scenario\\" + std::string(31, 'a')).c_str()), "<missing>");
}

TEST_F(ArchiveSetTest, MountedMediaAreSearchedAfterTheCurrentFolder) {
  fs::create_directories("media/disc2");
  fs::create_directories("media/disc3");
  WriteArchive("media/disc2/Scenario.mpk", {{"\\where.txt", "disc 2"}});
  WriteArchive("media/disc3/Scenario.mpk", {{"\\where.txt", "disc 3"}});
  std::string root = root_.string();
  // The first mount point does not exist and must be passed over, and disc2 wins over disc3
  // because the list order decides.
  SetMountPointSource([root] {
    return std::vector<std::string>{root + "/media/empty-drive", root + "/media/disc2",
                                    root + "/media/disc3"};
  });
  ASSERT_TRUE(OpenArchive("Scenario.mpk", archives_, "Scenario"));
  EXPECT_EQ(Read("Scenario\\where.txt"), "disc 2");
  EXPECT_EQ(std::string(archives_.records[0].path), root + "/media/disc2/Scenario.mpk");

  // A new state is needed because archives_ already has a record for "Scenario" and would report
  // success without searching again.
  ArchiveState fresh;
  WriteArchive("Scenario.mpk", {{"\\where.txt", "here"}});
  ASSERT_TRUE(OpenArchive("Scenario.mpk", fresh, "Scenario"));
  EXPECT_EQ(std::string(fresh.records[0].path), root + "/Scenario.mpk");

  ArchiveState none;
  EXPECT_FALSE(OpenArchive("Missing.mpk", none, "Missing"));
  EXPECT_EQ(none.count, 0);
}

TEST_F(ArchiveSetTest, MissingArchiveIsReportedOnlyWhenItsNameHasAFolder) {
  archives_.missingFiles.enabled = 1;
  // The switch is on, yet a name without a backslash stays silent; the next open differs only in
  // having a folder.
  EXPECT_FALSE(OpenArchive("Missing.mpk", archives_, "Missing"));
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_FALSE(OpenArchive("data\\Missing.mpk", archives_, "Missing"));
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ShownMessages()[0].caption, "data\\Missing.mpk");
  // Found below a folder, case-blind like every loose name.
  WriteArchive("data/bg.mpk", {{"\\a.bmp", "a"}});
  EXPECT_TRUE(OpenArchive("Data\\BG.MPK", archives_, "BG"));
  EXPECT_EQ(Read("BG\\A.BMP"), "a");
}

TEST_F(ArchiveSetTest, MediaMountPointsComeFromTheMountTableInOrder) {
  std::string table =
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
      "/dev/sdb1 /run/media/user/GAME\\040DISC vfat rw 0 0\n"
      "/dev/sdc1 /mnt vfat rw 0 0\n"
      "/dev/sdd1 /mnt2 vfat rw 0 0\n"
      "/dev/sde1 /home/media ext4 rw 0 0\n"
      "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
      "/dev/sdf1 /media/usb vfat rw 0 0\n";
  // Four of the eight rows remain. /mnt2 and /home/media only resemble the accepted roots, the
  // repeated cdrom0 counts once, and the octal escape \040 becomes a space.
  EXPECT_EQ(MediaMountPointsFromTable(table),
            (std::vector<std::string>{"/media/cdrom0", "/run/media/user/GAME DISC", "/mnt",
                                      "/media/usb"}));
  std::string many;
  for (int i = 0; i < 30; ++i) many += "/dev/x /mnt/d" + std::to_string(i) + " vfat rw 0 0\n";
  auto mounts = MediaMountPointsFromTable(many);
  ASSERT_EQ(mounts.size(), 25u);  // as many as drive letters A: to Y:
  EXPECT_EQ(mounts.front(), "/mnt/d0");
  EXPECT_EQ(mounts.back(), "/mnt/d24");
}

}  // namespace
}  // namespace tavok::test
