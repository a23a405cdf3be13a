#include "archive/archive_set.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "archive/archive_format.h"
#include "platform/core/cp932.h"
#include "archive/file_access.h"
#include "archive/loose_files.h"
#include "common/bytes.h"
#include "common/log.h"

namespace tavok {
namespace {

constexpr size_t kMaxMediaMounts = 25;  // as many as drive letters A: to Y:

std::function<std::vector<std::string>()> g_mountSource;

// Mount tables escape blanks and backslashes in paths as \ooo.
std::string DecodeMountPath(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // All three digits must be present, and the first is at most 3 so that the value fits a byte.
    // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank; anything else is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool IsMediaMount(const std::string& path) {
  for (const char* root : {"/media", "/run/media", "/mnt"}) {
    size_t n = std::strlen(root);
    // The character after the root must be a slash or the end, so "/mnt/cd" counts but "/mnt2"
    // does not.
    if (path.compare(0, n, root) == 0 && (path.size() == n || path[n] == '/')) return true;
  }
  return false;
}

// Opens the archive file: the name in the current folder, else on mounted media.
int OpenArchiveFile(const ArchiveState& set, const char* archiveName, FileRef& file, std::string& openedPath) {
  if (OpenLooseFile(std::string(), archiveName, file, 0, &openedPath)) return 1;
  // Only a name with a folder part is reported here; a bare "Scenario.mpk" goes on to the mounts
  // without a report.
  if (FindFirstBackslash(archiveName) != std::string::npos) ReportMissingFile(&set, archiveName, 1);
  for (const std::string& mount : MediaMountPoints()) {
    struct stat st;
    if (::stat(mount.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;  // an empty drive
    if (OpenLooseFile(mount, archiveName, file, 0, &openedPath)) return 1;
  }
  return 0;
}

// The record keeps this path for later reads, so it must not depend on the current folder. When
// realpath fails, the path is kept as given; when it succeeds, its buffer is ours to free.
std::string AbsolutePath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out(real);
  std::free(real);
  return out;
}

}  // namespace

std::vector<std::string> MediaMountPointsFromTable(const std::string& mountTable) {
  std::vector<std::string> out;
  std::istringstream lines(mountTable);
  std::string line;
  while (std::getline(lines, line) && out.size() < kMaxMediaMounts) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint)) continue;
    std::string path = DecodeMountPath(mountPoint);
    if (!IsMediaMount(path)) continue;
    bool seen = false;
    // A path mounted more than once is listed once, at its first place, and does not use up the
    // limit.
    for (const auto& p : out) seen = seen || p == path;
    if (!seen) out.push_back(path);
  }
  return out;
}

std::vector<std::string> MediaMountPoints() {
  if (g_mountSource) return g_mountSource();
  std::ifstream in("/proc/self/mounts");
  std::stringstream text;
  text << in.rdbuf();
  return MediaMountPointsFromTable(text.str());
}

void SetMountPointSource(std::function<std::vector<std::string>()> source) {
  g_mountSource = std::move(source);
}

// fileSize is set even on failure, while entries is replaced only once the whole index has been
// read.
bool ReadArchiveIndex(FileRef& file, std::vector<ArchiveEntry>& entries, uint64_t& fileSize,
                      std::string& why) {
  uint8_t header[kArchiveHeaderSize];
  fileSize = FileSize(file);
  if (fileSize < kArchiveHeaderSize || !ReadAt(file, 0, header, kArchiveHeaderSize)) {
    why = "too short for an archive header (" + std::to_string(fileSize) + " bytes)";
    return false;
  }
  uint32_t indexOffset = LoadU32(header);
  uint32_t entryCount = LoadU32(header + 4);
  if (!CheckIndexBounds(indexOffset, entryCount, fileSize, why)) return false;
  // The bounds check keeps this allocation below the file's own size.
  std::vector<uint8_t> index(size_t(entryCount) * kArchiveEntrySize);
  // An empty archive skips the read. The cast loses nothing: the bounds check allows 1048576
  // entries of 40 bytes, 41943040 bytes in all.
  if (entryCount > 0 && !ReadAt(file, indexOffset, index.data(), uint32_t(index.size()))) {
    why = "cannot read the index at offset " + std::to_string(indexOffset);
    return false;
  }
  entries = DecodeIndex(index);
  return true;
}

int FindArchiveEntry(const ArchiveRecord& record, const char* key) {
  const auto& entries = record.entries;
  int64_t count = int64_t(entries.size());
  // The smaller of the two counts rules, so a wrong entryCount cannot lead past the vector; zero
  // or less finds nothing.
  if (record.entryCount < count) count = record.entryCount;
  int64_t low = 0, high = count - 1;
  while (low <= high) {
    int64_t middle = (low + high) / 2;
    int c = CompareArchiveName(entries[size_t(middle)].name, key);
    if (c == 0) return int(middle);
    if (c < 0) low = middle + 1; else high = middle - 1;
  }
  // A miss in the halving search proves nothing if the index is unsorted, so an absent name costs
  // a pass over all entries.
  for (int64_t i = 0; i < count; ++i)
    if (CompareArchiveName(entries[size_t(i)].name, key) == 0) return int(i);
  return -1;
}

int OpenArchive(const char* archiveName, ArchiveState& set, const char* folderName) {
  if (!archiveName || !folderName) return 0;
  std::string folder = std::string(folderName) + "\\";
  int records = set.count < kMaxArchives ? set.count : kMaxArchives;
  // The comparison is exact, letter case included, and comes before any file is touched. A second
  // archive for the same folder is therefore not opened: the first one stays and the call
  // succeeds.
  for (int i = 0; i < records; ++i)
    if (folder == set.records[size_t(i)].folder) return 1;
  std::string shownName = cp932::NameForDisplay(archiveName);
  if (records >= kMaxArchives) {
    TV_WARN("archive", "%s: the archive set already holds %d archives", shownName.c_str(), kMaxArchives);
    return 0;
  }
  // The folder already has its backslash here and still needs a zero, so 16 bytes leave 14 for the
  // name itself.
  if (folder.size() >= kArchiveFolderSize) {
    TV_WARN("archive", "%s: folder name \"%s\" is longer than %zu bytes", shownName.c_str(),
            cp932::NameForDisplay(folderName).c_str(), kArchiveFolderSize - 2);
    return 0;
  }

  FileRef file;
  std::string openedPath;
  if (!OpenArchiveFile(set, archiveName, file, openedPath)) {
    TV_DEBUG("archive", "%s: not found", shownName.c_str());
    return 0;
  }
  std::string path = AbsolutePath(openedPath);
  if (path.size() >= kArchivePathSize) {
    TV_WARN("archive", "%s: path %s is longer than %zu bytes", shownName.c_str(), path.c_str(),
            kArchivePathSize - 1);
    return 0;
  }

  std::vector<ArchiveEntry> entries;
  uint64_t fileSize = 0;
  std::string why;
  if (!ReadArchiveIndex(file, entries, fileSize, why)) {
    TV_WARN("archive", "%s: damaged: %s", path.c_str(), why.c_str());
    return 0;
  }
  CloseFile(file);

  // Nothing in the set is changed until every check has passed. The count goes up last, after the
  // record is complete.
  ArchiveRecord& record = set.records[size_t(records)];
  record = ArchiveRecord{};
  std::memcpy(record.path, path.c_str(), path.size() + 1);
  std::memcpy(record.folder, folder.c_str(), folder.size() + 1);
  record.entries = std::move(entries);
  record.entryCount = int32_t(record.entries.size());
  record.fileSize = fileSize;
  set.count = records + 1;
  TV_INFO("archive", "%s stands for %s: %d entries", path.c_str(), cp932::NameForDisplay(folder).c_str(),
          record.entryCount);
  return 1;
}

}  // namespace tavok
