#pragma once
// The resource archive set (up to 32 archives) that every file read searches.
// Records are added by OpenArchive (archive/archive_set.h) and live until the
// process ends; the archive files themselves are reopened for every read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "archive/write_folder.h"

namespace tavok {

inline constexpr int kMaxArchives = 32;
inline constexpr size_t kArchiveNameSize = 32;     // ArchiveEntry::name, zero included
inline constexpr size_t kArchiveFolderSize = 16;   // "Scenario\" + zero
// Host paths are longer than the 8.3-era names a disc root allowed: a game found
// under a mount point such as /run/media/<user>/<label>/ needs room for it.
inline constexpr size_t kArchivePathSize = 256;

// One descrambled index entry.
struct ArchiveEntry {
  char name[kArchiveNameSize] = {};  // "\bg\title.mgr": lower case, below the folder
  uint32_t offset = 0;               // absolute offset of the file's first byte
  uint32_t size = 0;                 // the file's length
};

struct ArchiveRecord {
  char path[kArchivePathSize] = {};      // host path of the archive file that was opened
  char folder[kArchiveFolderSize] = {};  // folder the archive stands for, with a backslash
  int32_t entryCount = 0;
  std::vector<ArchiveEntry> entries;     // entryCount entries, as stored (normally sorted)
  uint64_t fileSize = 0;                 // the archive's size when it was opened
};

// Shows the missing-file message: text kMissingFileText, caption the file
// name converted to UTF-8. The app gives one that opens the platform's message
// box (OK button, no owner window); without one the report goes to the debug
// log as a warning.
using MissingFileReporter = std::function<void(const char* textUtf8, const char* captionUtf8)>;

// "/F": a message for every missing file that was asked for with the report
// flag on. Set at start-up from the command line.
struct MissingFileReport {
  int enabled = 0;
  MissingFileReporter show;
};

struct ArchiveState {
  int32_t count = 0;  // records in use, 0..kMaxArchives
  std::array<ArchiveRecord, kMaxArchives> records;
  WriteFolderState writeFolders;  // where the game's own files are written
  MissingFileReport missingFiles;
};

}  // namespace tavok
