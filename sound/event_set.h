#pragma once
// A set of auto-reset events a worker waits on together; when several are
// signalled the lowest-numbered one is taken first.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tavok {

class EventSet {
 public:
  static constexpr int kMaxEvents = 64;

  void Signal(int index);
  void Reset(int index);
  // Blocks until an event is signalled; clears and returns the lowest one.
  int WaitAny();
  // Blocks until nothing is signalled and the waiter is back in WaitAny
  // (it has handled everything it was woken for).
  void WaitSettled();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t signalled_ = 0;
  bool waiting_ = false;
};

}  // namespace tavok
