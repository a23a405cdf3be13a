#pragma once
// The one layer through which the engine reads and writes its files. A name
// such as "Scenario\bg\title.mgr" is tried as a loose file first (resolved on
// this case-sensitive system component by component, ignoring case) and then
// looked up in the archive set, so loose copies override a game's archives.
//
// Typical use:
//   FileRef file;
//   if (!OpenResource(name, &ctx.archives, file, 0, 1)) return 0;
//   std::vector<uint8_t> data(FileSize(file));
//   int ok = ReadAt(file, 0, data.data(), 0);
//   CloseFile(file);
// or simply ReadWholeResource(name, &ctx.archives, data, 1).
//
// Sharing: readers never block each other. A file that one FileRef holds for
// writing cannot be opened again, and a file that is open for reading cannot be
// opened for writing; such opens fail as if the file were missing (logged).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_state.h"

namespace tavok {

// An open file, loose or inside an archive. Owned by the caller; closes itself
// when it goes out of scope. Not copyable (it owns the descriptor), movable.
struct FileRef {
  int handle = -1;        // the open loose file or archive file; -1 when closed
  int32_t inArchive = 0;  // 1 if the file lies inside an archive
  uint32_t offset = 0;    // first byte inside the archive file (inArchive)
  uint32_t size = 0;      // the file's length (inArchive)

  FileRef() = default;
  FileRef(const FileRef&) = delete;
  FileRef& operator=(const FileRef&) = delete;
  FileRef(FileRef&& other) noexcept;
  FileRef& operator=(FileRef&& other) noexcept;
  ~FileRef();
  bool IsOpen() const { return handle >= 0; }
};

// The message shown for a missing file (UTF-8); the caption is the file name.
inline constexpr const char* kMissingFileText = "ファイルが見つかりませんでした";

// Opens `name` (a game name with backslashes, Shift JIS). forWrite: create or
// truncate a loose file for reading and writing (never an archive). archives
// may be null (loose files only). reportMissing: show the missing-file message
// when the file is not found and archives->missingFiles is enabled (never
// without archives). Any file the
// FileRef held is closed first. Returns nonzero when the file is open.
int OpenResource(const char* name, const ArchiveState* archives, FileRef& file, int forWrite,
                 int reportMissing);

// Reads `count` bytes at `position` (relative to the file's start, also inside
// an archive); count 0 reads the whole file. Nonzero only if every byte was read.
// Reads inside an archive never go past the packed file's end.
int ReadAt(FileRef& file, uint32_t position, void* buffer, uint32_t count);

// Writes `count` bytes at `position` of a loose file; nonzero only if all were written.
int WriteAt(FileRef& file, uint32_t position, const void* buffer, uint32_t count);

// The packed size inside an archive, else the open file's size; 0 when closed.
uint32_t FileSize(const FileRef& file);

// Closes the file if it is open; the FileRef is then closed.
void CloseFile(FileRef& file);

// Why the last OpenResource or ReadWholeResource of this thread failed: the
// system's reason ("Permission denied"), "not found", or the size refused.
std::string LastOpenFailure();

// The most bytes a file read whole may have, by kind: far above any real
// game's file, far below what a damaged size could make us allocate.
inline constexpr uint32_t kMaxScriptFileBytes = 64u << 20;
inline constexpr uint32_t kMaxResourceFileBytes = 256u << 20;

// Open, size, read all, close. Nonzero on success; `out` holds the whole file.
// A file above `maxBytes` is refused before anything is allocated (with a
// debug line).
int ReadWholeResource(const char* name, const ArchiveState* archives, std::vector<uint8_t>& out,
                      int reportMissing, uint32_t maxBytes = kMaxResourceFileBytes);

}  // namespace tavok
