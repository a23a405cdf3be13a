// Builds without x86 SIMD use the scalar kernels only.
#include "graphics/nx/nx_kernels.h"

namespace tavok::nx {
const RowKernels* Sse2Kernels() { return nullptr; }
const RowKernels* Avx2Kernels() { return nullptr; }
const RowKernels* Avx512Kernels() { return nullptr; }
}  // namespace tavok::nx
