/*
 * Finds the executable's directory and reads the CPU flags once, when the single instance is
 * built, then lends out one scratch surface that is replaced when a request outgrows it.
 */
#include "graphics/nx/nx_context.h"

#include <unistd.h>

#include <climits>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tavok::NxDrawLocal {

CNxContext& CNxContext::Get() {
  static CNxContext* context = new CNxContext();  // thread-safe static initialisation
  return *context;
}

CNxContext::CNxContext() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe = n > 0 ? std::string(path, size_t(n)) : std::string("./");
  // Without a slash, rfind returns npos, npos + 1 wraps to 0 and the directory comes out empty.
  moduleDirectory_ = exe.substr(0, exe.rfind('/') + 1);
  if (moduleDirectory_.empty()) moduleDirectory_ = "./";
#if defined(__x86_64__) || defined(__i386__)
  unsigned a, b, c, d;
  if (__get_cpuid(1, &a, &b, &c, &d)) mmx_ = (d >> 23) & 1;
  if (mmx_ && __get_cpuid(0x80000001, &a, &b, &c, &d)) amd3dnow_ = (d >> 31) & 1;
#endif
}

CNxSurface* CNxContext::GetScratchSurface(int32_t width, int32_t height) {
  std::lock_guard<std::mutex> hold(lock_);
  if (scratch_ && scratch_->GetWidth() >= width && scratch_->GetHeight() >= height) return scratch_.get();
  auto fresh = std::make_unique<CNxSurface>(8);
  if (!fresh->Create(width, height)) return nullptr;
  // This frees the old surface, so pointers returned earlier become invalid; a failed Create
  // leaves it in place.
  scratch_ = std::move(fresh);
  return scratch_.get();
}

}  // namespace tavok::NxDrawLocal
