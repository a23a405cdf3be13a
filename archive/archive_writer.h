#pragma once
// Writing archives (the pack tool, tests, benchmarks) and mapping between the
// names of files on this system and the names stored in an archive.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_state.h"

namespace tavok {

// The archive name of a file at `relativePath` (UTF-8, "/"-separated, relative
// to the packed folder): "\" + the path with "\" separators, in Shift JIS, A-Z
// lowered. False with `error` set when the name has no Shift JIS form, holds a
// backslash of its own, or is longer than 31 bytes.
bool ArchiveNameForPath(const std::string& relativePath, std::string& name, std::string& error);

// The relative host path ("/"-separated, UTF-8) to unpack an entry to. False
// with `error` set for names that would leave the target folder (no leading
// backslash, empty, "." or ".." components, drive letters, "/") or that are not
// Shift JIS.
bool HostPathForArchiveName(const char* name, std::string& relativePath, std::string& error);

// Streams an archive to disk: the header, every file's bytes in the order they
// are added, then the index. The archive appears under its name only when
// Finish succeeds (it is written to a temporary name and renamed).
class ArchiveWriter {
 public:
  ArchiveWriter() = default;
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;
  ~ArchiveWriter();

  // Tests write unsorted indexes with false.
  void SetSortIndex(bool sort) { sortIndex_ = sort; }

  bool Open(const std::string& path, std::string& error);
  bool Add(const std::string& name, std::span<const uint8_t> data, std::string& error);
  bool AddFile(const std::string& name, const std::string& hostPath, std::string& error);
  bool Finish(std::string& error);
  size_t EntryCount() const { return entries_.size(); }

 private:
  bool Append(const uint8_t* data, size_t size, std::string& error);
  bool BeginEntry(const std::string& name, std::string& error);
  void Abandon();

  std::string path_, tempPath_;
  std::FILE* out_ = nullptr;
  uint64_t position_ = 0;
  bool sortIndex_ = true;
  std::vector<ArchiveEntry> entries_;
};

}  // namespace tavok
