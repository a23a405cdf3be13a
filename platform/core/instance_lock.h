#pragma once
// The single-instance rule: a flock on a file named after the program, so the
// lock disappears with its holder however that process ends.
#include <string>

namespace tavok {

class InstanceLock {
 public:
  enum class Result { Acquired, HeldElsewhere, Error };

  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock "<name>.lock" in LockDirectory(). On Error, *why says what failed.
  Result Acquire(const std::string& name, std::string* why = nullptr);
  void Release();
  const std::string& path() const { return path_; }

  // $TAVOK_LOCK_DIR, else $XDG_RUNTIME_DIR, else /tmp/tavok-<uid> (created 0700,
  // refused if it is not a folder of ours). Empty with *why on failure.
  static std::string LockDirectory(std::string* why = nullptr);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace tavok
