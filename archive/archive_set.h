#pragma once
// The archive set: OpenArchive adds an archive that stands for a folder, so
// "Scenario.mpk" answers every name beginning with "Scenario\".
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_state.h"
#include "archive/file_access.h"

namespace tavok {

// Adds the archive `archiveName` standing for `folderName` to the set. Looks in
// the current folder first, then on mounted media (see MediaMountPoints).
// Succeeds at once if a record already stands for the folder. Nonzero on success.
// Fails, leaving the set unchanged, when the archive is missing or damaged, when
// the set is full (32 records), or when a name does not fit its record field.
int OpenArchive(const char* archiveName, ArchiveState& set, const char* folderName);

// Reads and descrambles the index of an open archive file. False, with `why`
// saying what is wrong, when the header or the index does not fit the file.
bool ReadArchiveIndex(FileRef& file, std::vector<ArchiveEntry>& entries, uint64_t& fileSize,
                      std::string& why);

// Index of the entry named `key` ("\bg\title.mgr"), or -1: a halving search over
// the sorted index, then a scan, so an unsorted index still finds every entry.
int FindArchiveEntry(const ArchiveRecord& record, const char* key);

// Mount points that stand in for a disc's drive roots: every mount point at or
// below /media, /run/media or /mnt, in the order of the mount table, at most 25.
std::vector<std::string> MediaMountPoints();
// Same, parsed from the text of a mount table in the /proc/self/mounts format.
std::vector<std::string> MediaMountPointsFromTable(const std::string& mountTable);

// Replaces the source of mount points (tests); an empty function restores it.
void SetMountPointSource(std::function<std::vector<std::string>()> source);

}  // namespace tavok
