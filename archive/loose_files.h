#pragma once
// Internals of the file access layer shared with the archive set.
#include <cstdint>
#include <string>

#include "archive/file_access.h"

namespace tavok {

// Opens a loose file below the host folder baseDir (empty: the current folder)
// by its game name; on success the host path that was opened goes to
// *openedPath when it is given. Only regular files open. Nonzero on success.
int OpenLooseFile(const std::string& baseDir, const char* name, FileRef& file, int forWrite,
                  std::string* openedPath);

// Opens a host path for reading (an archive file), under the sharing rule;
// its size goes to *fileSize when it is given.
int OpenHostFileForRead(const char* hostPath, FileRef& file, uint64_t* fileSize = nullptr);

// The missing-file message of `archives` (see MissingFileReport), when it is
// enabled and the caller asked for it.
void ReportMissingFile(const ArchiveState* archives, const char* name, int reportMissing);

}  // namespace tavok
