/*
 * Lets one holder at a time own a named lock by taking a non-blocking flock on a file in a
 * per-user folder. Acquire first drops a lock this object already holds, then finds the folder,
 * opens the file and locks it; the lock lasts as long as the descriptor is kept open.
 */
#include "platform/core/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/log.h"

namespace tavok {

std::string InstanceLock::LockDirectory(std::string* why) {
  for (const char* var : {"TAVOK_LOCK_DIR", "XDG_RUNTIME_DIR"}) {
    const char* dir = std::getenv(var);
    // A variable set to an empty string counts as unset.
    if (dir && *dir) return dir;
  }
  std::string dir = "/tmp/tavok-" + std::to_string(getuid());
  // A folder that already exists is fine here; the lstat below decides whether it is accepted.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (why) *why = "cannot create " + dir + ": " + std::strerror(errno);
    return {};
  }
  // Another user could have planted the folder or a symlink in /tmp.
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    if (why) *why = dir + " is not a folder owned by this user";
    return {};
  }
  return dir;
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name, std::string* why) {
  Release();
  std::string dir = LockDirectory(why);
  if (dir.empty()) return Result::Error;
  path_ = dir + "/" + name + ".lock";
  // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise hold the
  // lock on after this process ends.
  fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    if (why) *why = "cannot open lock file " + path_ + ": " + std::strerror(errno);
    return Result::Error;
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    int err = errno;
    close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) return Result::HeldElsewhere;
    if (why) *why = "cannot lock " + path_ + ": " + std::strerror(err);
    return Result::Error;
  }
  TV_DEBUG("platform", "single-instance lock taken: %s", path_.c_str());
  return Result::Acquired;
}

void InstanceLock::Release() {
  if (fd_ >= 0) {
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
  }
}

}  // namespace tavok
