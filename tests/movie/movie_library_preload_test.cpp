// The early load of the movie libraries: which game folders count as having
// movies (loose files and archive indexes), and the thread that loads them.
#include "movie/movie_library_preload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "platform/video/video_library.h"

namespace tavok {
namespace {

namespace fs = std::filesystem;

// A temporary game folder, deleted with all its contents when the object goes out of scope, so
// each case starts from an empty tree.
struct Folder {
  fs::path path;
  Folder() {
    // mkdtemp writes the chosen name over the X's, so this has to be an array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/tavok-preload-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() { fs::remove_all(path); }
  void File(const std::string& name, const std::string& bytes = "x") const {
    fs::create_directories((path / name).parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // a scan opens the file.
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  void Archive(const std::string& name, const std::vector<std::string>& entries) const {
    ArchiveWriter writer;
    std::string error;
    fs::create_directories((path / name).parent_path());
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on.
    ASSERT_TRUE(writer.Open((path / name).string(), error)) << error;
    const uint8_t byte = 1;
    for (const std::string& entry : entries) ASSERT_TRUE(writer.Add(entry, {&byte, 1}, error)) << error;
    ASSERT_TRUE(writer.Finish(error)) << error;
  }
};

TEST(MovieLibraryPreload, MovieFilesAreFoundLooseAndInArchives) {
  struct Case {
    const char* what;
    std::vector<std::string> loose;
    std::vector<std::string> archived;  // entries of Scenario.mpk, none: no archive
    bool movies;
  };
  const Case cases[] = {
      {"a loose movie deep in the tree", {"Scenario/bg/a.mgr", "Scenario/movie/opening.mpg"}, {}, true},
      {"the extension in capitals", {"Scenario/OP.WMV"}, {}, true},
      {"pictures and sounds only", {"Scenario/bg/a.mgr", "Scenario/sound/b.ogg", "system.msc"}, {}, false},
      {"a name that only contains a movie extension", {"Scenario/mpg", "Scenario/a.mpg.txt"}, {}, false},
      {"a movie inside the archive", {"system.msc"}, {"bg\\a.mgr", "movie\\op.avi"}, true},
      {"an archive without movies", {}, {"bg\\a.mgr", "sound\\b.ogg"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder game;
    for (const std::string& f : c.loose) game.File(f);
    if (!c.archived.empty()) game.Archive("Scenario.mpk", c.archived);
    EXPECT_EQ(GameHasMovieFiles(game.path.string()), c.movies);
  }
}

TEST(MovieLibraryPreload, DamagedArchivesAndMissingFoldersHaveNoMovies) {
  Folder game;
  game.File("Scenario.mpk", "\x01\x02");                                 // shorter than a header
  // The length of 8 is given because the string would otherwise end at its first zero byte.
  game.File("Other.mpk", std::string("\xff\xff\xff\x7f\x10\x00\x00\x00", 8));  // index past the end
  EXPECT_FALSE(GameHasMovieFiles(game.path.string()));
  EXPECT_FALSE(GameHasMovieFiles((game.path / "missing").string()));
}

TEST(MovieLibraryPreload, LoadsTheLibrariesOnlyForAGameWithMovies) {
  Folder without, with;
  without.File("Scenario/bg/a.mgr");
  with.File("Scenario/movie/opening.mpg");
  {
    // The inner block ends this preload before the next one starts. Wait gives false here with or
    // without FFmpeg installed, since the folder has no movies.
    MovieLibraryPreload preload(without.path.string());
    EXPECT_FALSE(preload.Wait());
  }
  MovieLibraryPreload preload(with.path.string());
  // Waiting comes first, so the thread is done before this one asks for VideoLibraries.
  const bool loaded = preload.Wait();
  // The thread's load is the one every movie then uses.
  EXPECT_EQ(loaded, video::VideoLibraries() != nullptr);
  // The comparison above holds without FFmpeg too, both sides being false; only the check for a
  // real load needs the skip.
  if (!video::VideoLibraries()) GTEST_SKIP() << "the FFmpeg libraries are not installed";
  EXPECT_TRUE(loaded);
}

}  // namespace
}  // namespace tavok
