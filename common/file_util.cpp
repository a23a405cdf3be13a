/*
 * Replaces files whole and reads them whole. Both writers split the target path, clear stale
 * temporaries beside it, fill or link a temporary in the same folder and rename that over the
 * target, so a reader sees either the old file or the new one. CopyFileAtomic falls back on
 * ReadWholeFile and WriteFileAtomic when it can't link. The process number in the temporary name
 * keeps two running processes apart.
 */
#include "common/file_util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/log.h"

namespace tavok {

namespace {

// The folder part must be usable by opendir and open, so it is never empty for a bare or root
// name: "a" gives "." and "a", "/a" gives "/" and "a", "d/a" gives "d" and "a".
void SplitPath(const std::string& path, std::string& dir, std::string& name) {
  const size_t slash = path.rfind('/');
  dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<name>.tmp<pid>" of a process that has ended: what a killed run left behind.
void RemoveStaleTemporaries(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = name + ".tmp";
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = entry.substr(prefix.size());
    // At most nine digits, so the number fits both stol and pid_t.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = pid_t(std::stol(digits));
    // Signal 0 only asks whether the process exists. Failing with EPERM means it runs under
    // another user, so ESRCH alone allows the removal.
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string stale = (dir == "/" ? "" : dir) + "/" + entry;
    if (::unlink(stale.c_str()) == 0) TV_DEBUG("file", "removed %s, left by process %d", stale.c_str(), int(pid));
  }
  ::closedir(d);
}

// Takes errno before logging can change it. Callers call this ahead of close and unlink for the
// same reason, and may return its false directly.
bool Failed(const char* what, const std::string& file, std::string* why) {
  const int error = errno;
  TV_WARN("file", "cannot %s %s: %s", what, file.c_str(), std::strerror(error));
  if (why) *why = std::strerror(error);
  return false;
}

}  // namespace

bool CopyFileAtomic(const std::string& from, const std::string& to) {
  std::string dir, name;
  SplitPath(to, dir, name);
  RemoveStaleTemporaries(dir, name);
  // The sweep above skips this process's own number, and link refuses a name that exists, so such
  // a leftover has to go first.
  const std::string temp = to + ".tmp" + std::to_string(getpid());
  ::unlink(temp.c_str());
  if (::link(from.c_str(), temp.c_str()) == 0) {
    if (::rename(temp.c_str(), to.c_str()) == 0) {
      // When `to` already was the same file, the rename did nothing.
      ::unlink(temp.c_str());
      return true;
    }
    Failed("rename to", to, nullptr);
    ::unlink(temp.c_str());
    return false;
  }
  if (errno == ENOENT) return false;
  // No hard links here (a FAT stick, some network folders): copy the bytes.
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(from, bytes)) return false;
  return WriteFileAtomic(to, bytes.data(), bytes.size());
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* why) {
  std::string dir, name;
  SplitPath(path, dir, name);
  RemoveStaleTemporaries(dir, name);
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return Failed("create", temp, why);
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from `done`. An interrupted call is
  // repeated, and a write of zero bytes is given ENOSPC so that Failed has a reason to report.
  while (done < size) {
    ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      Failed("write", temp, why);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += size_t(n);
  }
  // The data must be on disk before the rename can show it; fdatasync skips
  // the times, which nothing reads back.
  if (::fdatasync(fd) != 0) {
    Failed("finish", temp, why);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // close can still report a write error. The descriptor is not closed a second time after that.
  if (::close(fd) != 0) {
    Failed("finish", temp, why);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    Failed("rename to", path, why);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename lives in the folder: sync it too, or a power loss may bring
  // back the old name.
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    // The new file is already in place here, so a failed sync is only logged and the result stays
    // true.
    if (::fsync(folder) != 0) TV_DEBUG("file", "cannot sync the folder %s: %s", dir.c_str(), std::strerror(errno));
    ::close(folder);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  struct stat st {};
  if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) > maxBytes) {
    TV_DEBUG("file", "%s: %lld bytes, more than the %zu it may have; not read", path.c_str(),
             static_cast<long long>(st.st_size), maxBytes);
    std::fclose(f);
    return false;
  }
  uint8_t buf[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // `out` never exceeds maxBytes, so the subtraction can't wrap. With a limit of 100000, a first
    // chunk of 65536 leaves 34464, and a larger second chunk is refused.
    if (n > maxBytes - out.size()) {
      TV_DEBUG("file", "%s: more than the %zu bytes it may have; not read", path.c_str(), maxBytes);
      ok = false;
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  // fread returns 0 at the end and on an error alike; ferror tells them apart. A partial read is
  // discarded.
  ok = ok && !std::ferror(f);
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

}  // namespace tavok
