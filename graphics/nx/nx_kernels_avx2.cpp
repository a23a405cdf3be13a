#include "graphics/nx/nx_kernels.h"
namespace tavok::nx {
const RowKernels* Avx2Kernels() { return nullptr; }
}
