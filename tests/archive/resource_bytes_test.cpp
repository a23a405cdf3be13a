// Whole files read through a shared read-only mapping: loose files and
// archive entries at any place map to exactly their bytes, other cases fall
// back to a copy or fail, and a file that shrinks under its mapping reads
// as zeros instead of killing the process.
#include <sys/stat.h>
#include <unistd.h>

#include "archive/resource_bytes.h"
#include "tests/archive/archive_test_fixture.h"

namespace tavok::test {
namespace {

class ResourceBytesTest : public GameFolderTest {};

std::string Text(const ResourceBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.Bytes().data()), bytes.size());
}

TEST_F(ResourceBytesTest, LooseFilesAndArchiveEntriesMapToTheirOwnBytes) {
  // Entries after odd-sized neighbours start off any page boundary; the big
  // one spans several pages.
  std::string big(3 * 4096 + 123, 0);
  for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 23);
  WriteArchive("Scenario.mpk", {{"\\a.dat", "first"}, {"\\big.dat", big}, {"\\z.dat", "last entry"}});
  ASSERT_TRUE(OpenArchive("Scenario.mpk", archives_, "Scenario"));
  WriteFile("Scenario/loose.dat", "loose bytes");
  struct Case {
    const char* name;
    std::string expected;
  };
  const Case cases[] = {{"Scenario\\a.dat", "first"},
                        {"Scenario\\big.dat", big},
                        {"Scenario\\z.dat", "last entry"},
                        {"Scenario\\loose.dat", "loose bytes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = OpenResourceBytes(c.name, &archives_, 0);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->Mapped());
    EXPECT_FALSE(bytes->Damaged());
    EXPECT_EQ(Text(*bytes), c.expected);
  }
}

TEST_F(ResourceBytesTest, EmptyMissingAndOversizedFiles) {
  WriteFile("Scenario/empty.dat", "");
  WriteFile("Scenario/ten.dat", "0123456789");
  auto empty = OpenResourceBytes("Scenario\\empty.dat", nullptr, 0);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(OpenResourceBytes("Scenario\\none.dat", nullptr, 0));
  EXPECT_FALSE(OpenResourceBytes("Scenario\\ten.dat", nullptr, 0, 9));
  EXPECT_TRUE(LogMentions("more than the 9"));
  auto ten = OpenResourceBytes("Scenario\\ten.dat", nullptr, 0, 10);
  ASSERT_TRUE(ten);
  EXPECT_EQ(Text(*ten), "0123456789");
}

// Sharing asks whether a second open found the same file as it is now.
TEST_F(ResourceBytesTest, SameAsTellsAChangedFileFromTheOneMappedBefore) {
  WriteFile("Scenario/p.dat", "version one");
  auto first = OpenResourceBytes("Scenario\\p.dat", nullptr, 0);
  auto again = OpenResourceBytes("Scenario\\p.dat", nullptr, 0);
  ASSERT_TRUE(first && again);
  EXPECT_TRUE(first->SameAs(*again));
  WriteFile("Scenario/p.new", "version two");  // replaced as editors save: a new file
  fs::rename("Scenario/p.new", "Scenario/p.dat");
  auto replaced = OpenResourceBytes("Scenario\\p.dat", nullptr, 0);
  ASSERT_TRUE(replaced);
  EXPECT_FALSE(first->SameAs(*replaced));
  EXPECT_EQ(Text(*first), "version one");  // the old mapping keeps the old file
  EXPECT_EQ(Text(*replaced), "version two");
  const ResourceBytes copy(std::vector<uint8_t>{'v'}), sameCopy(std::vector<uint8_t>{'v'});
  EXPECT_TRUE(copy.SameAs(sameCopy));
  EXPECT_FALSE(copy.SameAs(*first));
}

TEST_F(ResourceBytesTest, AFileCutShortUnderItsMappingReadsAsZeros) {
  const std::string content(5 * 4096, 'x');
  WriteFile("Scenario/cut.dat", content);
  auto bytes = OpenResourceBytes("Scenario\\cut.dat", nullptr, 0);
  ASSERT_TRUE(bytes && bytes->Mapped());
  ASSERT_EQ(::truncate("Scenario/cut.dat", 4096), 0);
  const uint8_t* data = bytes->Bytes().data();
  EXPECT_EQ(data[100], 'x');  // the page still inside the file
  EXPECT_FALSE(bytes->Damaged());
  size_t sum = 0;
  for (size_t i = 4096; i < bytes->size(); ++i) sum += data[i];  // past the new end
  EXPECT_EQ(sum, 0u);
  EXPECT_TRUE(bytes->Damaged());
  // Another mapping is not marked by this one's fault.
  WriteFile("Scenario/whole.dat", content);
  auto other = OpenResourceBytes("Scenario\\whole.dat", nullptr, 0);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Bytes()[content.size() - 1], 'x');
  EXPECT_FALSE(other->Damaged());
}

}  // namespace
}  // namespace tavok::test
