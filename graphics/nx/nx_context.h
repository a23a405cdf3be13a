#pragma once
// The per-process graphics library context: the executable's directory, the
// recorded CPU flags, and one shared 8-bit scratch surface (text rasterising).
#include <memory>
#include <mutex>
#include <string>

#include "graphics/nx/nx_surface.h"

namespace tavok::NxDrawLocal {

class CNxContext {
 public:
  // Created on first use under a process-wide lock.
  static CNxContext& Get();

  // Drive and directory of the executable, always ending in '/'.
  const std::string& ModuleDirectory() const { return moduleDirectory_; }
  bool HasMmx() const { return mmx_; }
  bool Has3DNow() const { return amd3dnow_; }

  // An 8-bit surface at least `width` x `height`: the current one while it is
  // large enough, otherwise a new one of exactly that size. Main thread only.
  CNxSurface* GetScratchSurface(int32_t width, int32_t height);

 private:
  CNxContext();
  std::string moduleDirectory_;
  bool mmx_ = false, amd3dnow_ = false;
  std::mutex lock_;
  std::unique_ptr<CNxSurface> scratch_;
};

}  // namespace tavok::NxDrawLocal
