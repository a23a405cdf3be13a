#pragma once
// Helpers shared by the pack, unpack and list subcommands.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_set.h"
#include "archive/archive_state.h"
#include "archive/file_access.h"
#include "archive/loose_files.h"

namespace tavok::tool {

// "N/M files" lines on stderr while a long job runs, about every tenth of it.
class Progress {
 public:
  Progress(const char* verb, size_t total, bool quiet)
      : verb_(verb), total_(total), enabled_(!quiet && total >= kLargeFolder) {}
  void Step(size_t done) {
    if (!enabled_) return;
    size_t step = total_ / 10 ? total_ / 10 : 1;
    if (done % step == 0 || done == total_)
      std::fprintf(stderr, "%s %zu/%zu files\n", verb_, done, total_);
  }

 private:
  static constexpr size_t kLargeFolder = 200;
  const char* verb_;
  size_t total_;
  bool enabled_;
};

// Opens an archive file given by its host path and reads its index; prints
// why on failure.
inline bool LoadArchiveIndex(const char* tool, const char* path, FileRef& file,
                             std::vector<ArchiveEntry>& entries, uint64_t& fileSize) {
  if (!OpenHostFileForRead(path, file)) {
    std::fprintf(stderr, "%s: %s: cannot open: %s\n", tool, path, std::strerror(errno));
    return false;
  }
  std::string why;
  if (!ReadArchiveIndex(file, entries, fileSize, why)) {
    std::fprintf(stderr, "%s: %s: not a valid archive: %s\n", tool, path, why.c_str());
    return false;
  }
  return true;
}

}  // namespace tavok::tool
