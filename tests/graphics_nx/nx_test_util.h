#pragma once
// Small helpers for the pixel library tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_surface.h"

namespace tavok::test {

// A created surface filled with one value.
std::unique_ptr<CNxSurface> MakeSurface(int depth, int width, int height, uint32_t fill = 0);
uint32_t At32(const CNxSurface& s, int x, int y);
uint8_t At8(const CNxSurface& s, int x, int y);

// Every row-kernel table this machine can run (scalar first).
std::vector<const nx::RowKernels*> AvailableKernels();

// Selects a kernel table for the lifetime of the object.
struct ScopedKernels {
  explicit ScopedKernels(const nx::RowKernels* k) { nx::SetActiveKernels(k); }
  ~ScopedKernels() { nx::SetActiveKernels(nullptr); }
};

}  // namespace tavok::test
