/*
 * Loads the five FFmpeg libraries at run time and fills one table of function pointers, so a
 * system without them loses movies but can still run the program. VideoLibraries makes the single
 * attempt under a lock; Load opens the libraries in turn, then resolves each listed function by
 * name. The table is handed out only when every step has succeeded.
 */
#include "platform/video/video_library.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "common/log.h"

// The build system takes the sonames from the installed libraries.
#if !defined(TAVOK_AVUTIL_SONAME) || !defined(TAVOK_AVCODEC_SONAME) || !defined(TAVOK_AVFORMAT_SONAME) || \
    !defined(TAVOK_SWSCALE_SONAME) || !defined(TAVOK_SWRESAMPLE_SONAME)
#error "the sonames of the five FFmpeg libraries must be defined"
#endif

namespace tavok::video {
namespace {

// Library messages go to the debug log, not to stderr.
void ForwardAvLog(void*, int level, const char* fmt, va_list args) {
  // FFmpeg's levels grow as messages get less serious, so this drops whatever is milder than a
  // warning.
  if (level > AV_LOG_WARNING || !log::Enabled(log::Level::Debug)) return;
  char line[512];
  std::vsnprintf(line, sizeof line, fmt, args);
  size_t n = std::strlen(line);
  if (n && line[n - 1] == '\n') line[n - 1] = 0;
  TV_DEBUG("movie", "ffmpeg: %s", line);
}

void* OpenLibrary(const char* soname) {
  // RTLD_NOW binds every symbol here, so an incomplete library fails at load and not in the middle
  // of a movie. RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded later.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) TV_WARN("movie", "movies unavailable: cannot load %s: %s", soname, dlerror());
  return handle;
}

template <typename Fn>
bool Resolve(void* library, const char* soname, const char* symbol, Fn& fn) {
  fn = library ? reinterpret_cast<Fn>(dlsym(library, symbol)) : nullptr;
  if (library && !fn) TV_WARN("movie", "movies unavailable: %s has no %s", soname, symbol);
  return fn != nullptr;
}

bool Load(VideoApi& api) {
  const auto start = std::chrono::steady_clock::now();
  // Opened for the life of the process: the tables handed out stay valid.
  void* avutil = OpenLibrary(TAVOK_AVUTIL_SONAME);
  // Each library is tried only if the one before it loaded, so the first failure logs one warning
  // and leaves the later handles null.
  void* avcodec = avutil ? OpenLibrary(TAVOK_AVCODEC_SONAME) : nullptr;
  void* avformat = avcodec ? OpenLibrary(TAVOK_AVFORMAT_SONAME) : nullptr;
  void* swscale = avformat ? OpenLibrary(TAVOK_SWSCALE_SONAME) : nullptr;
  void* swresample = swscale ? OpenLibrary(TAVOK_SWRESAMPLE_SONAME) : nullptr;
  bool ok = swresample != nullptr;
// One name serves as both the exported symbol and the table's field, so the two cannot drift
// apart. Once `ok` is false the && skips further lookups, and only the first missing symbol is
// reported.
#define TAVOK_RESOLVE(library, soname, name) ok = ok && Resolve(library, soname, #name, api.name);
#define TAVOK_RESOLVE_AVUTIL(name) TAVOK_RESOLVE(avutil, TAVOK_AVUTIL_SONAME, name)
#define TAVOK_RESOLVE_AVCODEC(name) TAVOK_RESOLVE(avcodec, TAVOK_AVCODEC_SONAME, name)
#define TAVOK_RESOLVE_AVFORMAT(name) TAVOK_RESOLVE(avformat, TAVOK_AVFORMAT_SONAME, name)
#define TAVOK_RESOLVE_SWSCALE(name) TAVOK_RESOLVE(swscale, TAVOK_SWSCALE_SONAME, name)
#define TAVOK_RESOLVE_SWRESAMPLE(name) TAVOK_RESOLVE(swresample, TAVOK_SWRESAMPLE_SONAME, name)
  TAVOK_VIDEO_AVUTIL_FUNCTIONS(TAVOK_RESOLVE_AVUTIL)
  TAVOK_VIDEO_AVCODEC_FUNCTIONS(TAVOK_RESOLVE_AVCODEC)
  TAVOK_VIDEO_AVFORMAT_FUNCTIONS(TAVOK_RESOLVE_AVFORMAT)
  TAVOK_VIDEO_SWSCALE_FUNCTIONS(TAVOK_RESOLVE_SWSCALE)
  TAVOK_VIDEO_SWRESAMPLE_FUNCTIONS(TAVOK_RESOLVE_SWRESAMPLE)
#undef TAVOK_RESOLVE_SWRESAMPLE
#undef TAVOK_RESOLVE_SWSCALE
#undef TAVOK_RESOLVE_AVFORMAT
#undef TAVOK_RESOLVE_AVCODEC
#undef TAVOK_RESOLVE_AVUTIL
#undef TAVOK_RESOLVE
  if (!ok) return false;
  // The callback is global to the library, so it is installed only after all the functions have
  // been found.
  api.av_log_set_callback(ForwardAvLog);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  TV_DEBUG("movie", "loaded the FFmpeg libraries in %.1f ms", ms);
  return true;
}

}  // namespace

const VideoApi* VideoLibraries() {
  static std::mutex mutex;
  static bool attempted = false;
  static VideoApi api;
  static const VideoApi* current = nullptr;
  // Callers arriving during the first load wait here until its outcome is known.
  std::lock_guard lock(mutex);
  if (!attempted) {
    // Set before loading, so a failure is final: later calls return null without trying again or
    // repeating the warning.
    attempted = true;
    if (Load(api)) current = &api;
  }
  return current;
}

}  // namespace tavok::video
