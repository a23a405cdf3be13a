// Whole-file writes and reads: what a killed run left behind is cleaned up,
// failures say why, and reads keep to their bound.
#include "common/file_util.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tavok {
namespace {

namespace fs = std::filesystem;

struct FileUtil : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("file_util_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Touch(const std::string& name) { std::ofstream(dir / name) << "x"; }
};

// A process id that no longer runs: a child that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(FileUtil, TemporariesOfEndedProcessesAreRemovedByTheNextWrite) {
  const std::string dead = "shot.bmp.tmp" + std::to_string(EndedProcess());
  const std::string alive = "shot.bmp.tmp" + std::to_string(getppid());
  const std::string otherFile = "other.bmp.tmp" + std::to_string(EndedProcess());
  const std::string notAPid = "shot.bmp.tmpx1";
  for (const std::string& name : {dead, alive, otherFile, notAPid}) Touch(name);

  ASSERT_TRUE(WriteFileAtomic((dir / "shot.bmp").string(), "new", 3));
  EXPECT_FALSE(fs::exists(dir / dead)) << "left by a process that has ended";
  EXPECT_TRUE(fs::exists(dir / alive)) << "a running process may still be writing it";
  EXPECT_TRUE(fs::exists(dir / otherFile)) << "another file's temporary is not this write's business";
  EXPECT_TRUE(fs::exists(dir / notAPid));
  EXPECT_FALSE(fs::exists(dir / ("shot.bmp.tmp" + std::to_string(getpid()))));
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadWholeFile((dir / "shot.bmp").string(), back));
  EXPECT_EQ(std::string(back.begin(), back.end()), "new");
}

TEST_F(FileUtil, AFailedWriteGivesTheSystemsReasonAndLeavesNoTemporary) {
  fs::create_directories(dir / "shot.bmp");  // a folder where the file goes
  std::string why;
  EXPECT_FALSE(WriteFileAtomic((dir / "shot.bmp").string(), "new", 3, &why));
  EXPECT_EQ(why, std::strerror(EISDIR));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "only the folder";
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(WriteFileAtomic("/dev/full/x", "new", 3, &why));
    EXPECT_FALSE(why.empty());
  }
}

std::string Contents(const fs::path& file) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(file.string(), bytes)) return "(unreadable)";
  return std::string(bytes.begin(), bytes.end());
}

// The copy may share the file with its source: a later write of the source
// must leave the copy as it was, and a missing source changes nothing.
TEST_F(FileUtil, ACopyKeepsItsContentsWhenTheSourceIsReplaced) {
  ASSERT_TRUE(WriteFileAtomic((dir / "a.dat").string(), "first", 5));
  ASSERT_TRUE(WriteFileAtomic((dir / "b.dat").string(), "older", 5));
  ASSERT_TRUE(CopyFileAtomic((dir / "a.dat").string(), (dir / "b.dat").string()));
  EXPECT_EQ(Contents(dir / "b.dat"), "first");
  // Again, while both names are still one file (a failed save leaves them so).
  ASSERT_TRUE(CopyFileAtomic((dir / "a.dat").string(), (dir / "b.dat").string()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary is left";
  ASSERT_TRUE(WriteFileAtomic((dir / "a.dat").string(), "second", 6));
  EXPECT_EQ(Contents(dir / "a.dat"), "second");
  EXPECT_EQ(Contents(dir / "b.dat"), "first");

  errno = 0;
  EXPECT_FALSE(CopyFileAtomic((dir / "missing.dat").string(), (dir / "b.dat").string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(Contents(dir / "b.dat"), "first");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary is left";
}

TEST_F(FileUtil, ReadsKeepToTheirBound) {
  std::ofstream(dir / "ten") << "0123456789";
  std::vector<uint8_t> out;
  EXPECT_TRUE(ReadWholeFile((dir / "ten").string(), out, 10));
  EXPECT_EQ(out.size(), 10u);
  EXPECT_FALSE(ReadWholeFile((dir / "ten").string(), out, 9));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(ReadWholeFile("/dev/zero", out, 1 << 20)) << "a file without a size is bounded while reading";
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace tavok
