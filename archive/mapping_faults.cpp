#include "archive/mapping_faults.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace tavok {
namespace {

// The handler may run on any thread at any moment, so the table is a fixed
// array of atomics: no lock, no allocation.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<uintptr_t> start{0};  // 0 while the slot is being filled or emptied
  std::atomic<size_t> length{0};
  std::atomic<bool> damaged{false};
};

constexpr int kSlots = 4096;
Slot g_slots[kSlots];
uintptr_t g_pageMask = 0;
struct sigaction g_previous;
std::once_flag g_installed;

void OnBusError(int, siginfo_t* info, void*) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Slot& s : g_slots) {
    const uintptr_t start = s.start.load(std::memory_order_acquire);
    const size_t length = s.length.load(std::memory_order_acquire);
    if (start == 0 || at < start || at - start >= length) continue;
    const uintptr_t page = at & ~g_pageMask;
    void* zeros = ::mmap(reinterpret_cast<void*>(page), start + length - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) break;
    s.damaged.store(true, std::memory_order_release);
    return;  // the faulting read runs again, on zeros
  }
  // Not one of ours: the disposition before ours takes the repeated fault.
  ::sigaction(SIGBUS, &g_previous, nullptr);
}

void Install() {
  g_pageMask = uintptr_t(::sysconf(_SC_PAGESIZE)) - 1;
  struct sigaction action {};
  action.sa_sigaction = &OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &g_previous);
}

}  // namespace

int RegisterMapping(const void* start, size_t length) {
  std::call_once(g_installed, Install);
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = g_slots[i];
    bool expected = false;
    if (!s.taken.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) continue;
    s.damaged.store(false, std::memory_order_relaxed);
    s.length.store(length, std::memory_order_release);
    s.start.store(reinterpret_cast<uintptr_t>(start), std::memory_order_release);
    return i;
  }
  return -1;
}

void UnregisterMapping(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  Slot& s = g_slots[slot];
  s.start.store(0, std::memory_order_release);
  s.length.store(0, std::memory_order_release);
  s.taken.store(false, std::memory_order_release);
}

bool MappingDamaged(int slot) {
  return slot >= 0 && slot < kSlots && g_slots[slot].damaged.load(std::memory_order_acquire);
}

}  // namespace tavok
