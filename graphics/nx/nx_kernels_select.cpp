// Chooses the row kernels once from the CPU; TAVOK_BLIT forces a path for tests.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "common/log.h"
#include "graphics/nx/nx_kernels.h"

namespace tavok::nx {
namespace {

bool CpuHas(const char* feature) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (!std::strcmp(feature, "avx2")) return __builtin_cpu_supports("avx2");
  if (!std::strcmp(feature, "sse2")) return __builtin_cpu_supports("sse2");
#endif
  return false;
}

}  // namespace

bool CpuRunsAvx512() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bw")) return false;
  // The OS must save the opmask and both halves of the ZMM registers
  // (XCR0 bits 5-7) besides the SSE and AVX state (bits 1-2).
  uint32_t lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 0xE6u) == 0xE6u;
#else
  return false;
#endif
}

const RowKernels& ChooseKernels(const char* forced) {
  const RowKernels* avx512 = CpuRunsAvx512() ? Avx512Kernels() : nullptr;
  const RowKernels* avx2 = CpuHas("avx2") ? Avx2Kernels() : nullptr;
  const RowKernels* sse2 = CpuHas("sse2") ? Sse2Kernels() : nullptr;
  const RowKernels* best = avx512 ? avx512 : avx2 ? avx2 : sse2 ? sse2 : &ScalarKernels();
  if (forced) {
    if (!std::strcmp(forced, "scalar")) best = &ScalarKernels();
    else if (!std::strcmp(forced, "sse2") && sse2) best = sse2;
    else if (!std::strcmp(forced, "avx2") && avx2) best = avx2;
    else if (!std::strcmp(forced, "avx512") && avx512) best = avx512;
    else TV_WARN("nx", "TAVOK_BLIT=%s is not available here; using %s", forced, best->name);
  }
  TV_DEBUG("nx", "blitter uses the %s row kernels", best->name);
  return *best;
}

namespace {

std::atomic<const RowKernels*> g_override{nullptr};

}  // namespace

const RowKernels& ActiveKernels() {
  if (const RowKernels* k = g_override.load(std::memory_order_relaxed)) return *k;
  static const RowKernels* chosen = &ChooseKernels(std::getenv("TAVOK_BLIT"));
  return *chosen;
}

void SetActiveKernels(const RowKernels* kernels) { g_override.store(kernels, std::memory_order_relaxed); }

}  // namespace tavok::nx
