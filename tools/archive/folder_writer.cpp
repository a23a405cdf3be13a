/*
 * Unpacks files below one folder in two phases, so that final names appear only after the writing
 * is done. Open creates the folder and keeps its descriptor in root_, Stage writes each file under
 * a temporary name, and Commit renames them. What the run has made is recorded in lists along the
 * way; Commit empties them on success, and Abandon, also run by the destructor, uses what is left
 * in them to clean up.
 */
#include "tools/archive/folder_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tavok::tool {
namespace {

namespace fs = std::filesystem;

// Joins the first `count` parts for messages: {"a", "b", "c"} with count 2 gives "a/b".
std::string Joined(const std::vector<std::string>& parts, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

std::string Reason(const std::string& path, int error) {
  if (error == ELOOP || error == ENOTDIR) return path + ": is a symbolic link or a file, not a folder; not followed";
  return path + ": " + std::strerror(error);
}

}  // namespace

FolderWriter::~FolderWriter() { Abandon(); }

bool FolderWriter::Open(const std::string& folder, std::string& why) {
  // The folders of the path that do not exist yet are this run's.
  fs::path p = fs::absolute(folder);
  std::error_code ec;
  // Must run before create_directories, while the missing folders can still be told apart. If only
  // /a exists, /a/b/c records /a/b/c and then /a/b, the order in which Abandon can remove them.
  // symlink_status makes a dangling link count as existing.
  for (fs::path q = p; !q.empty() && !fs::exists(fs::symlink_status(q, ec)); q = q.parent_path()) {
    createdRoots_.push_back(q.string());
    if (q == q.parent_path()) break;
  }
  // The error is not read here; a folder that could not be made shows up when it is opened next.
  fs::create_directories(p, ec);
  root_ = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_ < 0) {
    why = folder + ": cannot open the folder: " + std::strerror(errno);
    return false;
  }
  return true;
}

int FolderWriter::OpenFolder(const std::vector<std::string>& parts, size_t count, bool create, std::string& why) {
  // A duplicate, because the loop closes each descriptor it steps past and root_ must stay open.
  // The caller closes the result.
  int fd = ::dup(root_);
  for (size_t i = 0; fd >= 0 && i < count; ++i) {
    int next = ::openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      if (::mkdirat(fd, parts[i].c_str(), 0755) == 0) {
        // Only folders made by this run are recorded. On EEXIST another process made it first, and
        // the reopening below still refuses a link.
        createdFolders_.emplace_back(parts.begin(), parts.begin() + long(i) + 1);
      } else if (errno != EEXIST) {
        why = Reason(Joined(parts, i + 1), errno);
        ::close(fd);
        return -1;
      }
      next = ::openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) why = Reason(Joined(parts, i + 1), errno);
    ::close(fd);
    fd = next;
  }
  return fd;
}

bool FolderWriter::Stage(const std::vector<std::string>& parts, const std::function<bool(int fd)>& fill,
                         std::string& why) {
  if (parts.empty()) {
    why = "an empty name";
    return false;
  }
  const int folder = OpenFolder(parts, parts.size() - 1, true, why);
  if (folder < 0) return false;
  const std::string& name = parts.back();
  struct stat st {};
  // A file cannot be renamed over a folder, so this is caught now and not halfway through Commit.
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
    why = Joined(parts, parts.size()) + ": a folder of that name is in the way";
    ::close(folder);
    return false;
  }
  // "a.txt" in process 123 becomes ".a.txt.unpack123", in the same folder so that a plain rename
  // can finish it. With O_EXCL, staging the same path twice before Commit fails.
  Staged s{parts, "." + name + ".unpack" + std::to_string(::getpid())};
  const int fd = ::openat(folder, s.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = Reason(Joined(parts, parts.size()), errno);
    ::close(folder);
    return false;
  }
  // Recorded before the bytes are written, so Abandon also removes a file whose writing failed.
  staged_.push_back(s);
  bool ok = fill(fd);
  if (!ok) why = Joined(parts, parts.size()) + ": cannot write: " + std::strerror(errno);
  // Closing can report a late write error. The close comes first in the condition so that it runs
  // even after a failed fill, whose message is kept.
  if (::close(fd) != 0 && ok) {
    why = Joined(parts, parts.size()) + ": cannot write: " + std::strerror(errno);
    ok = false;
  }
  ::close(folder);
  return ok;
}

bool FolderWriter::Commit(std::string& why) {
  size_t done = 0;
  for (; done < staged_.size(); ++done) {
    const Staged& s = staged_[done];
    const int folder = OpenFolder(s.parts, s.parts.size() - 1, false, why);
    if (folder < 0) break;
    const bool renamed = ::renameat(folder, s.temporary.c_str(), folder, s.parts.back().c_str()) == 0;
    if (!renamed) why = Reason(Joined(s.parts, s.parts.size()), errno);
    ::close(folder);
    if (!renamed) break;
  }
  // Drops the renamed entries: if the second of three fails, `done` is 1 and two stay for Abandon,
  // whose temporary names still exist.
  staged_.erase(staged_.begin(), staged_.begin() + long(done));
  if (!staged_.empty()) return false;
  createdFolders_.clear();
  createdRoots_.clear();
  return true;
}

// Files go first, then the folders that held them, then the root and its parents, since a folder
// must be empty to be removed. Clearing root_ and the lists makes a second call do nothing.
void FolderWriter::Abandon() {
  if (root_ >= 0) {
    std::string ignored;
    for (const Staged& s : staged_) {
      const int folder = OpenFolder(s.parts, s.parts.size() - 1, false, ignored);
      if (folder < 0) continue;
      ::unlinkat(folder, s.temporary.c_str(), 0);
      ::close(folder);
    }
    // Deepest first: each was made empty by this run, and only an empty one goes.
    for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) {
      const int parent = OpenFolder(*it, it->size() - 1, false, ignored);
      if (parent < 0) continue;
      ::unlinkat(parent, it->back().c_str(), AT_REMOVEDIR);
      ::close(parent);
    }
    ::close(root_);
    root_ = -1;
  }
  // Runs even if Open failed after creating some folders; rmdir leaves any that are not empty.
  for (const std::string& folder : createdRoots_) ::rmdir(folder.c_str());
  staged_.clear();
  createdFolders_.clear();
  createdRoots_.clear();
}

}  // namespace tavok::tool
