/*
 * Implements the real clock on POSIX calls and picks between it and the virtual one.
 */
#include "platform/core/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace tavok {

uint32_t RealClock::TimeMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The sum is 64-bit and the cast keeps its low 32 bits, wrapping about every 49.7 days.
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

void RealClock::Sleep(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal leaves the remaining time in ts, so the loop sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

std::unique_ptr<Clock> MakeClock(bool virtualClock) {
  if (virtualClock) return std::make_unique<VirtualClock>();
  return std::make_unique<RealClock>();
}

}  // namespace tavok
