// tavok-tool pack, list and unpack, run as the built binary.
#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "common/bytes.h"
#include "tests/archive/archive_test_fixture.h"

namespace tavok::test {
namespace {

class ArchiveToolTest : public GameFolderTest {
 protected:
  // Runs tavok-tool with the arguments; stdout and stderr are kept.
  int Tool(const std::string& args) {
    // The shell splits the arguments, so names with spaces or shell characters would need quoting.
    // The output files go to the current folder, the test's temporary one, and each run overwrites
    // them.
    std::string command = std::string(TAVOK_BINARY_DIR "/bin/tavok-tool ") + args +
                          " >tool.out 2>tool.err";
    int status = std::system(command.c_str());
    out_ = ReadHostFile("tool.out");
    err_ = ReadHostFile("tool.err");
    // A run that did not exit normally gives -1, which matches none of the exit codes the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string out_, err_;
};

TEST_F(ArchiveToolTest, RoundTripOfFiveHundredFiles) {
  // The fixed seed gives the same sizes and contents on every run.
  std::mt19937 random(20261220);
  std::map<std::string, std::string> files;  // relative path -> content
  const char* folders[] = {"", "bg/", "bg/event/", "se/", "voice/", "voice/ch01/", "script/"};
  for (int i = 0; i < 500; ++i) {
    std::string path = std::string(folders[i % 7]) + "f" + std::to_string(i) + ".dat";
    // Every 50th file is empty, 10 in all; the other multiples of ten go up to 69,999 bytes and
    // the rest stay below 2,000.
    size_t size = i % 50 == 0 ? 0 : random() % (i % 10 == 0 ? 70000 : 2000);
    std::string content(size, '\0');
    for (auto& c : content) c = char(random());
    files[path] = content;
    WriteFile("src/" + path, content);
  }
  ASSERT_EQ(Tool("pack src Scenario.mpk"), 0) << err_;
  EXPECT_NE(err_.find("500/500 files"), std::string::npos) << "progress for a large folder";

  ASSERT_EQ(Tool("list Scenario.mpk"), 0) << err_;
  std::istringstream lines(out_);
  std::string line, previous;
  size_t listed = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    uint64_t offset = 0, size = 0;
    // The name ends at the tab and is read first, so a space in it would not upset the two numbers
    // that follow.
    ASSERT_TRUE(std::getline(fields, name, '\t') && fields >> offset >> size) << line;
    std::string relative = name.substr(1);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    ASSERT_TRUE(files.count(relative)) << name;
    EXPECT_EQ(size, files[relative].size()) << name;
    // The comparison is strict, so a name listed twice would fail here too.
    EXPECT_LT(previous, name) << "sorted by bytes";
    previous = name;
    ++listed;
  }
  EXPECT_EQ(listed, files.size());

  ASSERT_EQ(Tool("unpack Scenario.mpk out"), 0) << err_;
  size_t unpacked = 0;
  for (const auto& entry : fs::recursive_directory_iterator("out"))
    if (entry.is_regular_file()) ++unpacked;
  EXPECT_EQ(unpacked, files.size());
  for (const auto& [path, content] : files) EXPECT_EQ(ReadHostFile("out/" + path), content) << path;

  // The engine reads every file through the archive, with no loose copy around.
  ASSERT_TRUE(OpenArchive("Scenario.mpk", archives_, "Scenario"));
  ASSERT_EQ(archives_.records[0].entryCount, 500);
  for (const auto& [path, content] : files) {
    std::string game = "Scenario\\" + path;
    std::replace(game.begin(), game.end(), '/', '\\');
    FileRef file;
    ASSERT_TRUE(OpenResource(game.c_str(), &archives_, file, 0, 1)) << game;
    EXPECT_EQ(file.inArchive, 1);
    ASSERT_EQ(FileSize(file), content.size()) << game;
    std::string data(content.size(), '\0');
    // Length 0 asks for the whole packed file, and it must also succeed for the empty ones.
    ASSERT_TRUE(ReadAt(file, 0, data.data(), 0)) << game;
    EXPECT_EQ(data, content) << game;
  }
}

// The host names are UTF-8 with capitals, while the index must hold lowered Shift JIS. Entry order
// also matters: 'b' is 0x62 and the first byte of the other name is 0x89, so "\bg" comes first
// only when bytes compare as unsigned.
TEST_F(ArchiveToolTest, PackStoresLoweredShiftJisNames) {
  WriteFile("src/BG/Title.MGR", "t");
  WriteFile("src/音声/A.ogg", "v");
  ASSERT_EQ(Tool("pack --quiet src Scenario.mpk"), 0) << err_;
  EXPECT_EQ(err_, "");
  ASSERT_TRUE(OpenArchive("Scenario.mpk", archives_, "Scenario"));
  const auto& entries = archives_.records[0].entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[0].name, "\\bg\\title.mgr");
  EXPECT_STREQ(entries[1].name, "\\\x89\xb9\x90\xba\\a.ogg");
  EXPECT_EQ(Read("Scenario\\\x89\xb9\x90\xba\\A.OGG"), "v");
}

// The stored name includes a leading backslash and needs a final zero in its 32-byte field. 27
// letters plus ".dat" make 1 + 27 + 4 = 32 bytes and leave no room for the zero; 26 letters make
// 31 and fit. Each refusal must name the culprit and leave no archive behind.
TEST_F(ArchiveToolTest, PackRejectsNamesThatCannotBeStored) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    const char* named;
  } cases[] = {
      {"32 bytes", {"src/" + std::string(27, 'x') + ".dat"}, "xxxxxxxx.dat"},
      {"no Shift JIS form", {"src/\xF0\x9F\x98\x80.png"}, "\xF0\x9F\x98\x80.png"},
      {"same name when lowered", {"src/A.txt", "src/a.txt"}, "\\a.txt"},
      {"backslash in a name", {"src/back\\slash"}, "back\\slash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("src");
    for (const auto& p : c.paths) WriteFile(p, "data");
    EXPECT_EQ(Tool("pack src bad.mpk"), 1);
    EXPECT_NE(err_.find(c.named), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists("bad.mpk"));
  }
  // 31 bytes still fit.
  fs::remove_all("src");
  WriteFile("src/" + std::string(26, 'x') + ".dat", "data");
  EXPECT_EQ(Tool("pack src ok.mpk"), 0) << err_;
}

// The names cover parent steps, a drive letter, a missing leading backslash, an empty part, a
// single dot, forward slashes and a name that ends as a folder.
TEST_F(ArchiveToolTest, UnpackRefusesNamesLeavingTheTarget) {
  const char* names[] = {"\\..\\evil.txt", "\\a\\..\\..\\evil.txt", "\\c:\\evil.txt",
                         "evil.txt", "\\a\\\\evil.txt", "\\.\\evil.txt", "\\a/../../evil.txt",
                         "\\dir\\"};
  // The target lies one level down, so a name that climbs out of it would land in work/, where the
  // test can see it, and still inside the temporary folder.
  fs::create_directories("work/target");
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The harmless entry comes first and the index is left unsorted, so a tool that checked names
    // while writing would already have created fine.txt.
    WriteArchive("bad.mpk", {{"\\fine.txt", "fine"}, {name, "evil"}}, false);
    EXPECT_EQ(Tool("unpack bad.mpk work/target"), 1);
    EXPECT_NE(err_.find("leave the target folder"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists("work/target/fine.txt")) << "nothing is written";
    EXPECT_FALSE(fs::exists("work/evil.txt"));
    EXPECT_FALSE(fs::exists("evil.txt"));
  }
}

// Links already inside the target: a file link and a dangling link are
// replaced by the unpacked file, never written through; a folder link on
// the way to an entry stops the run, which then leaves the target as it was.
TEST_F(ArchiveToolTest, UnpackNeverFollowsLinksBelowTheTarget) {
  fs::create_directories("outside");
  WriteFile("outside/victim.txt", "old");
  fs::create_directories("target");
  // Link targets are resolved from the folder holding the link, hence the "../". The first points
  // to an existing file, the second to a missing one and the third to a folder.
  fs::create_symlink("../outside/victim.txt", "target/f.txt");
  fs::create_symlink("../outside/created.txt", "target/g.txt");
  fs::create_symlink("../outside", "target/d1");
  WriteArchive("files.mpk", {{"\\f.txt", "new f"}, {"\\g.txt", "new g"}}, false);
  ASSERT_EQ(Tool("unpack --quiet files.mpk target"), 0) << err_;
  EXPECT_EQ(ReadHostFile("outside/victim.txt"), "old");
  EXPECT_FALSE(fs::exists("outside/created.txt"));
  for (const char* name : {"target/f.txt", "target/g.txt"}) {
    EXPECT_FALSE(fs::is_symlink(name)) << name;
    EXPECT_TRUE(fs::is_regular_file(name)) << name;
  }
  EXPECT_EQ(ReadHostFile("target/f.txt"), "new f");

  // fine.txt precedes the blocked entry, so there is something written that the failing run has to
  // take back, including the new folder "a".
  WriteArchive("through.mpk", {{"\\a\\fine.txt", "fine"}, {"\\d1\\d2\\f", "evil"}}, false);
  EXPECT_EQ(Tool("unpack --quiet through.mpk target"), 1);
  EXPECT_NE(err_.find("d1: is a symbolic link"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists("outside/d2"));
  EXPECT_FALSE(fs::exists("target/a")) << "what the failed run wrote is removed";
  EXPECT_TRUE(fs::is_symlink("target/d1"));
  EXPECT_EQ(std::distance(fs::directory_iterator("target"), fs::directory_iterator()), 3)
      << "f.txt, g.txt and d1, no temporary files";
}

// The first two entries can be written; the third cannot, because "zz" is a file. Undoing the run
// means removing both files and the folders a and a/b it made, while zz keeps its content.
TEST_F(ArchiveToolTest, UnpackFailingPartWayRemovesWhatItWrote) {
  fs::create_directories("target");
  WriteFile("target/zz", "a file where the archive wants a folder");
  WriteArchive("mixed.mpk", {{"\\a\\b\\one.txt", "1"}, {"\\a\\two.txt", "2"}, {"\\zz\\x", "3"}}, false);
  EXPECT_EQ(Tool("unpack --quiet mixed.mpk target"), 1);
  EXPECT_NE(err_.find("zz"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists("target/a"));
  EXPECT_EQ(ReadHostFile("target/zz"), "a file where the archive wants a folder");
  EXPECT_EQ(std::distance(fs::directory_iterator("target"), fs::directory_iterator()), 1) << "no temporary files";
}

// Names the engine cannot tell apart, or that hold control characters, are
// refused before anything is written, naming the entry.
TEST_F(ArchiveToolTest, UnpackRefusesDuplicateAndControlCharacterNames) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    // Edits the finished archive's bytes before unpacking; null leaves the archive as written.
    void (*patch)(std::string&);
    const char* says;
  };
  const Case cases[] = {
      {"same name", {{"\\a.txt", "1"}, {"\\b.txt", "2"}},
       [](std::string& a) {
         // The header's first number locates the index. Skipping one 40-byte entry and one
         // backslash reaches the letter to change, and 'a' ^ 'b' is 3, so the scrambled byte can
         // be altered without decoding it.
         const uint32_t index = LoadU32(reinterpret_cast<const uint8_t*>(a.data()));
         a[index + 40 + 1] ^= 'a' ^ 'b';  // the second name's "b" becomes "a" (scrambling is a XOR)
       },
       "\\a.txt: entries 1 and 2 have this name"},
      {"same name but for case", {{"\\Data.txt", "1"}, {"\\data.TXT", "2"}}, nullptr,
       "\\data.TXT: entries 1 and 2 have this name"},
      {"control character", {{"\\ok.txt", "1"}, {std::string("\\a\x1b[2Jb.txt"), "2"}}, nullptr,
       "\\a\\x1B[2Jb.txt: the name holds a control character"},
      {"file and folder", {{"\\a", "1"}, {"\\a\\b", "2"}}, nullptr, "\\a: is a file and the folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("target");
    WriteArchive("bad.mpk", c.files, false);
    if (c.patch) {
      std::string bytes = ReadHostFile("bad.mpk");
      c.patch(bytes);
      WriteFile("bad.mpk", bytes);
    }
    EXPECT_EQ(Tool("unpack --quiet bad.mpk target"), 1);
    EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    // The message has to spell the escape byte out as \x1B, because printing it raw would let an
    // archive send commands to the terminal.
    EXPECT_EQ(err_.find('\x1b'), std::string::npos) << "no control character reaches the terminal";
    EXPECT_FALSE(fs::exists("target"));
  }
}

TEST_F(ArchiveToolTest, DamagedArchivesAreReportedByListAndUnpack) {
  // The header says that five entries start at 0x1000, but the file ends after its 8 bytes. The
  // explicit length keeps the zero bytes.
  WriteFile("bad.mpk", std::string("\x00\x10\x00\x00\x05\x00\x00\x00", 8));
  EXPECT_EQ(Tool("list bad.mpk"), 1);
  EXPECT_NE(err_.find("not a valid archive"), std::string::npos) << err_;
  EXPECT_EQ(Tool("unpack bad.mpk out"), 1);
  EXPECT_EQ(Tool("list missing.mpk"), 1);
  EXPECT_NE(err_.find("missing.mpk"), std::string::npos) << err_;
  // 2 GiB of holes whose index claims 53,687,091 entries: it fits the file,
  // and reading it took gigabytes; the count is refused first.
  WriteFile("holes.mpk", std::string("\x08\x00\x00\x00\x33\x33\x33\x03", 8));
  // 8 + 53,687,091 * 40 is exactly 2^31, so the index fits to the last byte and only the limit on
  // entries can refuse it. Growing the file this way writes no data.
  fs::resize_file("holes.mpk", 8 + 53687091ull * 40);
  for (const char* command : {"list holes.mpk", "unpack holes.mpk out"}) {
    EXPECT_EQ(Tool(command), 1) << command;
    EXPECT_NE(err_.find("53687091 entries, more than the 1048576"), std::string::npos) << err_;
  }
}

// Help goes to stdout and exits with 0. A usage error exits with 2, which keeps it apart from the
// 1 of a run that failed.
TEST_F(ArchiveToolTest, EveryCommandHasHelp) {
  for (const char* command : {"pack", "unpack", "list"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Tool(std::string(command) + " --help"), 0);
    EXPECT_NE(out_.find(std::string("usage: tavok-tool ") + command), std::string::npos) << out_;
    EXPECT_EQ(Tool(command), 2) << "no arguments is a usage error";
  }
}

}  // namespace
}  // namespace tavok::test
