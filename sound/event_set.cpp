/*
 * Keeps the events as bits of one mask under a mutex, with one condition variable serving both the
 * waiting worker and threads that wait for it to settle.
 */
#include "sound/event_set.h"

namespace tavok {

void EventSet::Signal(int index) {
  {
    std::lock_guard lock(mutex_);
    signalled_ |= uint64_t(1) << index;
  }
  changed_.notify_all();
}

void EventSet::Reset(int index) {
  std::lock_guard lock(mutex_);
  signalled_ &= ~(uint64_t(1) << index);
}

int EventSet::WaitAny() {
  std::unique_lock lock(mutex_);
  waiting_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return signalled_ != 0; });
  waiting_ = false;
  const int index = __builtin_ctzll(signalled_);
  // Clears the lowest set bit: with events 1 and 3 signalled, 10 & 9 leaves 8, which is event 3.
  signalled_ &= signalled_ - 1;
  return index;
}

void EventSet::WaitSettled() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_ && signalled_ == 0; });
}

}  // namespace tavok
