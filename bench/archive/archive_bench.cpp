// Reading archived files through the file layer, and lookups in a large index.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_set.h"
#include "archive/archive_writer.h"
#include "archive/file_access.h"

namespace {

namespace fs = std::filesystem;
using namespace tavok;

// A game folder in /tmp holding Scenario.mpk, current while it lives. Its
// folders are dated back, as an installed game's would be.
class GameFolder {
 public:
  GameFolder(int files, size_t minSize, size_t maxSize) {
    saved_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "tavok-bench-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::current_path(root_);
    std::mt19937 random(7);
    ArchiveWriter writer;
    std::string error;
    if (!writer.Open("Scenario.mpk", error)) std::abort();
    for (int i = 0; i < files; ++i) {
      std::string name = "\\bg\\cg" + std::to_string(i) + ".mgr";
      std::vector<uint8_t> data(minSize + random() % (maxSize - minSize + 1), uint8_t(i));
      if (!writer.Add(name, data, error)) std::abort();
      names_.push_back("Scenario" + name);
    }
    if (!writer.Finish(error)) std::abort();
    timespec old[2];
    ::clock_gettime(CLOCK_REALTIME, &old[0]);
    old[0].tv_sec -= 3600;
    old[1] = old[0];
    ::utimensat(AT_FDCWD, ".", old, 0);
    if (!OpenArchive("Scenario.mpk", archives_, "Scenario")) std::abort();
  }
  ~GameFolder() {
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  const std::vector<std::string>& Names() const { return names_; }
  const ArchiveState& Archives() const { return archives_; }

 private:
  fs::path saved_, root_;
  std::vector<std::string> names_;
  ArchiveState archives_;
};

// The callers' pattern: open, size, read all, close, for 1,000 small files.
void BM_OpenAndRead1000ArchivedFiles(benchmark::State& state) {
  GameFolder game(1000, 200, 4000);
  std::vector<uint8_t> data;
  size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& name : game.Names()) {
      if (!ReadWholeResource(name.c_str(), &game.Archives(), data, 0)) state.SkipWithError("read failed");
      bytes += data.size();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_OpenAndRead1000ArchivedFiles)->Unit(benchmark::kMillisecond);

// Halving search for one name in a 10,000-entry index.
void BM_LookupIn10000Entries(benchmark::State& state) {
  ArchiveRecord record;
  for (int i = 0; i < 10000; ++i) {
    ArchiveEntry e;
    std::snprintf(e.name, sizeof e.name, "\\voice\\v%05d.ogg", i);
    record.entries.push_back(e);
  }
  record.entryCount = 10000;
  std::mt19937 random(3);
  std::vector<std::string> keys;
  for (int i = 0; i < 1024; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "\\voice\\v%05d.ogg", int(random() % 10000));
    keys.push_back(key);
  }
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FindArchiveEntry(record, keys[i++ & 1023].c_str()));
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_LookupIn10000Entries);

// The whole open of one name in a 10,000-entry archive: the loose-file check,
// the key, the search and the open of the archive file.
void BM_OpenResourceIn10000EntryArchive(benchmark::State& state) {
  GameFolder game(10000, 1, 16);
  std::mt19937 random(5);
  FileRef file;
  for (auto _ : state) {
    const std::string& name = game.Names()[random() % game.Names().size()];
    if (!OpenResource(name.c_str(), &game.Archives(), file, 0, 0)) state.SkipWithError("open failed");
    CloseFile(file);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_OpenResourceIn10000EntryArchive);

}  // namespace
