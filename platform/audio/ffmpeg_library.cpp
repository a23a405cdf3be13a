/*
 * Opens libavutil and libavcodec at run time and fills a table of function pointers that decoding
 * calls go through. Ffmpeg() takes the lock, and on the first call Load opens both libraries,
 * resolves each listed symbol and stores the table; the outcome, null included, is kept in the
 * shared LoaderState and returned from then on. SetFfmpegSonamesForTesting clears that outcome so
 * that the next call loads again.
 */
#include "platform/audio/ffmpeg_library.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <forward_list>
#include <mutex>
#include <string>

#include "common/log.h"

// The build system takes the sonames from the installed libraries.
#ifndef TAVOK_AVCODEC_SONAME
#error "TAVOK_AVCODEC_SONAME must name the libavcodec to load, e.g. \"libavcodec.so.59\""
#endif
#ifndef TAVOK_AVUTIL_SONAME
#error "TAVOK_AVUTIL_SONAME must name the libavutil to load, e.g. \"libavutil.so.57\""
#endif

namespace tavok::audio {
namespace {

// Written as plain loops so that static_assert can evaluate it. "libavcodec.so.59" with the suffix
// ".so.59" gives n = 16 and m = 6, so the comparison starts at index 10.
constexpr bool EndsWith(const char* text, const char* suffix) {
  size_t n = 0, m = 0;
  while (text[n]) ++n;
  while (suffix[m]) ++m;
  if (m > n) return false;
  for (size_t i = 0; i < m; ++i)
    if (text[n - m + i] != suffix[i]) return false;
  return true;
}
// The structures the headers describe must be those of the libraries loaded.
static_assert(EndsWith(TAVOK_AVCODEC_SONAME, ".so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)),
              "libavcodec headers and library differ in major version");
static_assert(EndsWith(TAVOK_AVUTIL_SONAME, ".so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)),
              "libavutil headers and library differ in major version");

// libavcodec's own messages go to the debug log, not to stderr.
void ForwardAvLog(void*, int level, const char* fmt, va_list args) {
  // Higher FFmpeg levels are less severe, so info and verbose messages stop here before any
  // formatting.
  if (level > AV_LOG_WARNING || !log::Enabled(log::Level::Debug)) return;
  char line[512];
  std::vsnprintf(line, sizeof line, fmt, args);
  size_t n = std::strlen(line);
  if (n && line[n - 1] == '\n') line[n - 1] = 0;
  TV_DEBUG("sound", "libavcodec: %s", line);
}

struct LoaderState {
  std::mutex mutex;
  bool attempted = false;
  const FfmpegApi* current = nullptr;
  std::forward_list<FfmpegApi> tables;  // every table handed out stays valid
  std::string avcodecName = TAVOK_AVCODEC_SONAME;
  std::string avutilName = TAVOK_AVUTIL_SONAME;
};

LoaderState& State() {
  static LoaderState state;
  return state;
}

void* OpenLibrary(const std::string& soname) {
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) TV_WARN("sound", "compressed waves unavailable: cannot load %s: %s", soname.c_str(), dlerror());
  return handle;
}

template <typename Fn>
bool Resolve(void* library, const std::string& soname, const char* symbol, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(library, symbol));
  if (!fn) TV_WARN("sound", "compressed waves unavailable: %s has no %s", soname.c_str(), symbol);
  return fn != nullptr;
}

const FfmpegApi* Load(LoaderState& s) {
  const auto start = std::chrono::steady_clock::now();
  void* avutil = OpenLibrary(s.avutilName);
  void* avcodec = avutil ? OpenLibrary(s.avcodecName) : nullptr;
  FfmpegApi api;
  bool ok = avcodec != nullptr;
  if (ok) {
// After the first failure && short-circuits, so only one missing symbol is warned about and the
// remaining entries stay null.
#define TAVOK_RESOLVE(library, name) ok = ok && Resolve(library, s.library##Name, #name, api.name);
#define TAVOK_RESOLVE_AVUTIL(name) TAVOK_RESOLVE(avutil, name)
#define TAVOK_RESOLVE_AVCODEC(name) TAVOK_RESOLVE(avcodec, name)
    TAVOK_AVUTIL_FUNCTIONS(TAVOK_RESOLVE_AVUTIL)
    TAVOK_AVCODEC_FUNCTIONS(TAVOK_RESOLVE_AVCODEC)
#undef TAVOK_RESOLVE_AVCODEC
#undef TAVOK_RESOLVE_AVUTIL
#undef TAVOK_RESOLVE
  }
  if (!ok) {
    if (avcodec) dlclose(avcodec);
    if (avutil) dlclose(avutil);
    return nullptr;
  }
  api.av_log_set_callback(ForwardAvLog);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  TV_DEBUG("sound", "loaded %s and %s in %.1f ms", s.avcodecName.c_str(), s.avutilName.c_str(), ms);
  // A list node keeps its address as more are pushed in front, which a growing vector would not
  // grant.
  s.tables.push_front(api);
  return &s.tables.front();
}

}  // namespace

const FfmpegApi* Ffmpeg() {
  LoaderState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.attempted) {
    // Set before the load and kept when it fails, so a missing library is not searched for and
    // warned about on every call.
    s.attempted = true;
    s.current = Load(s);
  }
  return s.current;
}

void SetFfmpegSonamesForTesting(const char* avcodec, const char* avutil) {
  LoaderState& s = State();
  std::lock_guard lock(s.mutex);
  s.avcodecName = avcodec ? avcodec : TAVOK_AVCODEC_SONAME;
  s.avutilName = avutil ? avutil : TAVOK_AVUTIL_SONAME;
  s.attempted = false;
  // Only the pointer is dropped; the old table stays in the list for callers that still hold it.
  s.current = nullptr;
}

}  // namespace tavok::audio
