#include "archive/file_access.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive_format.h"
#include "archive/archive_set.h"
#include "platform/core/cp932.h"
#include "archive/loose_files.h"
#include "archive/open_files.h"
#include "archive/path_resolver.h"
#include "common/log.h"

namespace tavok {

namespace {


// Why the last OpenResource or ReadWholeResource of this thread failed. A
// plain array: a thread_local with a destructor is registered under the
// dynamic loader's lock, so a thread's first file would wait for whatever
// library another thread is loading (the movie libraries, at start-up).
thread_local char g_lastFailure[640];

void SetFailure(std::string_view why) {
  const size_t n = std::min(why.size(), sizeof g_lastFailure - 1);
  std::memcpy(g_lastFailure, why.data(), n);
  g_lastFailure[n] = 0;
}

// Opens a host path; only regular files count (a folder or a device named like
// a game file is "missing"). O_NONBLOCK keeps a FIFO from stalling the open; on
// a regular file it changes nothing, so it stays set.
int OpenRegular(const std::string& path, bool forWrite, bool create, struct stat& st, int& error) {
  int flags = (forWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (create) flags |= O_CREAT;
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = EISDIR;
    return -1;
  }
  return fd;
}

// Registers the descriptor under the sharing rule and hands it to the FileRef.
int Adopt(int fd, const struct stat& st, bool forWrite, const std::string& path, FileRef& file) {
  if (!ClaimOpenFile(fd, st, forWrite)) {
    TV_DEBUG("file", "%s is held open by another reader or writer", path.c_str());
    ::close(fd);
    return 0;
  }
  file.handle = fd;
  return 1;
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A positioned read or write repeated until all of it is done: at most 1 GiB
// a call, again after a signal, false on an error or the end of the file.
template <class Byte, class Transfer>
bool TransferFully(Transfer transfer, int fd, uint64_t position, Byte* buffer, uint64_t count) {
  while (count > 0) {
    ssize_t n = transfer(fd, buffer, count > (1u << 30) ? (1u << 30) : size_t(count), off_t(position));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer += n;
    position += uint64_t(n);
    count -= uint64_t(n);
  }
  return true;
}

bool ReadFully(int fd, uint64_t position, uint8_t* buffer, uint64_t count) {
  return TransferFully(::pread, fd, position, buffer, count);
}

bool WriteFully(int fd, uint64_t position, const uint8_t* buffer, uint64_t count) {
  return TransferFully(::pwrite, fd, position, buffer, count);
}

}  // namespace

FileRef::FileRef(FileRef&& other) noexcept
    : handle(other.handle), inArchive(other.inArchive), offset(other.offset), size(other.size) {
  other.handle = -1;
}

FileRef& FileRef::operator=(FileRef&& other) noexcept {
  if (this != &other) {
    CloseFile(*this);
    handle = other.handle;
    inArchive = other.inArchive;
    offset = other.offset;
    size = other.size;
    other.handle = -1;
  }
  return *this;
}

FileRef::~FileRef() { CloseFile(*this); }

void ReportMissingFile(const ArchiveState* archives, const char* name, int reportMissing) {
  if (!archives || !archives->missingFiles.enabled || !reportMissing || !name || !name[0]) return;
  std::string caption = cp932::NameForDisplay(name);
  if (const MissingFileReporter& show = archives->missingFiles.show) {
    show(kMissingFileText, caption.c_str());
  } else {
    TV_WARN("file", "%s: %s", caption.c_str(), kMissingFileText);
  }
}

int OpenLooseFile(const std::string& baseDir, const char* name, FileRef& file, int forWrite,
                  std::string* openedPath) {
  // The exact spelling first: no folder needs to be listed for it.
  std::string path = HostPathOf(baseDir, name);
  int error = 0;
  struct stat st;
  int fd = OpenRegular(path, forWrite, false, st, error);
  if (fd < 0 && (error == ENOENT || error == ENOTDIR)) {
    std::string resolved;
    if (ResolveLoosePath(baseDir, name, forWrite != 0, resolved)) {
      path = resolved;
      fd = OpenRegular(path, forWrite, forWrite != 0, st, error);
      if (fd >= 0 && forWrite) ForgetDirectoryListing(ParentOf(path));
    }
  }
  if (fd < 0) {
    // A file that is there but cannot be opened says so; it is not "missing".
    if (error != ENOENT && error != ENOTDIR) {
      TV_DEBUG("file", "cannot open %s: %s", path.c_str(), std::strerror(error));
      SetFailure(std::strerror(error));
    }
    return 0;
  }
  if (!Adopt(fd, st, forWrite, path, file)) return 0;
  if (forWrite && ::ftruncate(fd, 0) != 0) {
    TV_WARN("file", "cannot truncate %s: %s", path.c_str(), std::strerror(errno));
    CloseFile(file);
    return 0;
  }
  if (openedPath) *openedPath = path;
  return 1;
}

int OpenHostFileForRead(const char* hostPath, FileRef& file, uint64_t* fileSize) {
  int error = 0;
  struct stat st;
  int fd = OpenRegular(hostPath, false, false, st, error);
  if (fd < 0) {
    TV_DEBUG("file", "cannot open %s: %s", hostPath, std::strerror(error));
    return 0;
  }
  if (fileSize) *fileSize = uint64_t(st.st_size);
  return Adopt(fd, st, false, hostPath, file);
}

int OpenResource(const char* name, const ArchiveState* archives, FileRef& file, int forWrite,
                 int reportMissing) {
  CloseFile(file);
  // A reused FileRef starts clean, so a loose file is never read at the offset
  // of an archived file it held before.
  file.inArchive = 0;
  file.offset = 0;
  file.size = 0;
  g_lastFailure[0] = 0;
  if (!name || !name[0]) return 0;
  if (OpenLooseFile(std::string(), name, file, forWrite, nullptr)) return 1;
  if (forWrite) {  // writes go to loose files only, never into an archive
    TV_DEBUG("file", "cannot create %s", cp932::NameForDisplay(name).c_str());
    return 0;
  }
  if (FindFirstBackslash(name) == std::string::npos) return 0;
  if (archives) {
    char key[kArchiveKeySize];
    if (MakeArchiveKey(name, key)) {
      int records = archives->count < kMaxArchives ? archives->count : kMaxArchives;
      for (int i = 0; i < records; ++i) {
        const ArchiveRecord& record = archives->records[i];
        if (!record.folder[0]) break;
        if (std::strncmp(name, record.folder, std::strlen(record.folder)) != 0) continue;
        int index = FindArchiveEntry(record, key);
        if (index < 0) continue;
        const ArchiveEntry& entry = record.entries[size_t(index)];
        uint64_t archiveSize = 0;
        if (!OpenHostFileForRead(record.path, file, &archiveSize)) {
          TV_DEBUG("file", "%s: archive %s cannot be opened", cp932::NameForDisplay(name).c_str(), record.path);
          SetFailure(std::string("its archive ") + record.path + " cannot be opened");
          return 0;
        }
        if (uint64_t(entry.offset) + entry.size > archiveSize) {
          TV_DEBUG("file", "%s: entry at offset %u, %u bytes, lies past the end of %s",
                   cp932::NameForDisplay(name).c_str(), entry.offset, entry.size, record.path);
          SetFailure(std::string("its entry lies past the end of ") + record.path);
          CloseFile(file);
          return 0;
        }
        file.inArchive = 1;
        file.offset = entry.offset;
        file.size = entry.size;
        return 1;
      }
    }
  }
  if (g_lastFailure[0]) return 0;  // there, but unreadable (logged above)
  SetFailure("not found");
  TV_DEBUG("file", "not found: %s", cp932::NameForDisplay(name).c_str());
  ReportMissingFile(archives, name, reportMissing);
  return 0;
}

std::string LastOpenFailure() { return g_lastFailure; }

int ReadAt(FileRef& file, uint32_t position, void* buffer, uint32_t count) {
  if (!file.IsOpen()) return 0;
  uint64_t n = count;
  if (n == 0) n = FileSize(file);
  uint64_t start = position;
  if (file.inArchive) {
    if (start + n > file.size) {
      TV_DEBUG("file", "read of %llu bytes at %u runs past the packed file's %u bytes",
               (unsigned long long)n, position, file.size);
      return 0;
    }
    start += file.offset;
  }
  if (n == 0) return 1;
  if (!buffer) return 0;
  if (!ReadFully(file.handle, start, static_cast<uint8_t*>(buffer), n)) {
    TV_DEBUG("file", "short read of %llu bytes at offset %llu (fd %d)", (unsigned long long)n,
             (unsigned long long)start, file.handle);
    return 0;
  }
  return 1;
}

int WriteAt(FileRef& file, uint32_t position, const void* buffer, uint32_t count) {
  if (!file.IsOpen() || file.inArchive) return 0;
  if (count == 0) return 1;
  if (!buffer) return 0;
  if (!WriteFully(file.handle, position, static_cast<const uint8_t*>(buffer), count)) {
    TV_WARN("file", "cannot write %u bytes at offset %u (fd %d): %s", count, position, file.handle,
            std::strerror(errno));
    return 0;
  }
  return 1;
}

uint32_t FileSize(const FileRef& file) {
  if (!file.IsOpen()) return 0;
  if (file.inArchive) return file.size;
  struct stat st;
  if (::fstat(file.handle, &st) != 0) return 0;
  return st.st_size > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(st.st_size);
}

void CloseFile(FileRef& file) {
  if (file.handle < 0) return;
  ReleaseOpenFile(file.handle);
  ::close(file.handle);
  file.handle = -1;
}

int ReadWholeResource(const char* name, const ArchiveState* archives, std::vector<uint8_t>& out,
                      int reportMissing, uint32_t maxBytes) {
  FileRef file;
  if (!OpenResource(name, archives, file, 0, reportMissing)) return 0;
  const uint32_t size = FileSize(file);
  if (size > maxBytes) {
    SetFailure(std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " such a file may have");
    TV_DEBUG("file", "%s: %s; not read", name, g_lastFailure);
    CloseFile(file);
    out.clear();
    return 0;
  }
  out.resize(size);
  int ok = ReadAt(file, 0, out.data(), 0);
  CloseFile(file);
  if (!ok) {
    out.clear();
    SetFailure("cannot be read");
  }
  return ok;
}

}  // namespace tavok
