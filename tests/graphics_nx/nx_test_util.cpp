/*
 * Makes filled surfaces, reads single pixels back and lists the runnable kernel tables, scalar
 * first, so comparing tests take index 0 as the reference.
 */
#include "nx_test_util.h"

namespace tavok::test {

std::unique_ptr<CNxSurface> MakeSurface(int depth, int width, int height, uint32_t fill) {
  auto s = std::make_unique<CNxSurface>(depth);
  if (!s->Create(width, height)) return nullptr;
  s->FillRect(nullptr, fill);
  return s;
}

uint32_t At32(const CNxSurface& s, int x, int y) { return *s.Pixel32(x, y); }
uint8_t At8(const CNxSurface& s, int x, int y) { return *s.Pixel8(x, y); }

std::vector<const nx::RowKernels*> AvailableKernels() {
  std::vector<const nx::RowKernels*> out{&nx::ScalarKernels()};
#if defined(__x86_64__)
  __builtin_cpu_init();
  // A table's getter can give null, so that is checked before the CPU; KernelChoice expects the
  // last entry to be the default choice.
  if (nx::Sse2Kernels() && __builtin_cpu_supports("sse2")) out.push_back(nx::Sse2Kernels());
  if (nx::Avx2Kernels() && __builtin_cpu_supports("avx2")) out.push_back(nx::Avx2Kernels());
  if (nx::Avx512Kernels() && nx::CpuRunsAvx512()) out.push_back(nx::Avx512Kernels());
#endif
  return out;
}

}  // namespace tavok::test
