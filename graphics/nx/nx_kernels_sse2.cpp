#include "graphics/nx/nx_kernels.h"
namespace tavok::nx {
const RowKernels* Sse2Kernels() { return nullptr; }
}
