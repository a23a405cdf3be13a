// tavok-tool pack, list and unpack, run as the built binary.
#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "tests/archive/archive_test_fixture.h"

namespace tavok::test {
namespace {

class ArchiveToolTest : public GameFolderTest {
 protected:
  // Runs tavok-tool with the arguments; stdout and stderr are kept.
  int Tool(const std::string& args) {
    std::string command = std::string(TAVOK_BINARY_DIR "/bin/tavok-tool ") + args +
                          " >tool.out 2>tool.err";
    int status = std::system(command.c_str());
    out_ = ReadHostFile("tool.out");
    err_ = ReadHostFile("tool.err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string out_, err_;
};

TEST_F(ArchiveToolTest, RoundTripOfFiveHundredFiles) {
  std::mt19937 random(20261220);
  std::map<std::string, std::string> files;  // relative path -> content
  const char* folders[] = {"", "bg/", "bg/event/", "se/", "voice/", "voice/ch01/", "script/"};
  for (int i = 0; i < 500; ++i) {
    std::string path = std::string(folders[i % 7]) + "f" + std::to_string(i) + ".dat";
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
    ASSERT_TRUE(std::getline(fields, name, '\t') && fields >> offset >> size) << line;
    std::string relative = name.substr(1);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    ASSERT_TRUE(files.count(relative)) << name;
    EXPECT_EQ(size, files[relative].size()) << name;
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
    ASSERT_TRUE(ReadAt(file, 0, data.data(), 0)) << game;
    EXPECT_EQ(data, content) << game;
  }
}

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

TEST_F(ArchiveToolTest, UnpackRefusesNamesLeavingTheTarget) {
  const char* names[] = {"\\..\\evil.txt", "\\a\\..\\..\\evil.txt", "\\c:\\evil.txt",
                         "evil.txt", "\\a\\\\evil.txt", "\\.\\evil.txt", "\\a/../../evil.txt",
                         "\\dir\\"};
  fs::create_directories("work/target");
  for (const char* name : names) {
    SCOPED_TRACE(name);
    WriteArchive("bad.mpk", {{"\\fine.txt", "fine"}, {name, "evil"}}, false);
    EXPECT_EQ(Tool("unpack bad.mpk work/target"), 1);
    EXPECT_NE(err_.find("leave the target folder"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists("work/target/fine.txt")) << "nothing is written";
    EXPECT_FALSE(fs::exists("work/evil.txt"));
    EXPECT_FALSE(fs::exists("evil.txt"));
  }
}

TEST_F(ArchiveToolTest, DamagedArchivesAreReportedByListAndUnpack) {
  WriteFile("bad.mpk", std::string("\x00\x10\x00\x00\x05\x00\x00\x00", 8));
  EXPECT_EQ(Tool("list bad.mpk"), 1);
  EXPECT_NE(err_.find("not a valid archive"), std::string::npos) << err_;
  EXPECT_EQ(Tool("unpack bad.mpk out"), 1);
  EXPECT_EQ(Tool("list missing.mpk"), 1);
  EXPECT_NE(err_.find("missing.mpk"), std::string::npos) << err_;
}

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
