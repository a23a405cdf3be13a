/*
 * Keeps the log level and destination for the process. The macros test the level before calling
 * Write, which passes its arguments to WriteV; WriteV itself does no level check and sends the
 * finished line to the sink, or to stderr when none is set.
 */
#include "common/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tavok::log {

Level g_level = Level::Off;

namespace {
std::mutex g_mutex;
Sink g_sink;
// Indexed by Level, so the order must match the enum.
const char* const kNames[] = {"off", "error", "warn", "info", "debug", "trace"};
}  // namespace

void SetLevel(Level level) { g_level = level; }
Level GetLevel() { return g_level; }

bool ParseLevel(std::string_view text, Level& out) {
  for (int i = 0; i <= static_cast<int>(Level::Trace); ++i) {
    // A single digit is compared with the index, so "3" and "info" both give Info.
    if (text == kNames[i] || (text.size() == 1 && text[0] == '0' + i)) {
      out = static_cast<Level>(i);
      return true;
    }
  }
  return false;
}

void ApplyEnvironment() {
  const char* env = std::getenv("TAVOK_LOG");
  Level level;
  if (!env || !*env) return;
  if (ParseLevel(env, level)) {
    SetLevel(level);
  } else {
    // Shown whatever the level: a mistyped level would otherwise silently
    // leave the log off.
    std::fprintf(stderr, "tavok: TAVOK_LOG=\"%s\" is no log level (off, error, warn, info, debug, trace); ignored\n",
                 env);
  }
}

void WriteV(Level level, const char* area, const char* fmt, va_list args) {
  char message[1024];
  // A message longer than 1023 characters is cut off here.
  std::vsnprintf(message, sizeof message, fmt, args);
  std::string line = std::string("tavok: ") + kNames[static_cast<int>(level)] + " " + area + ": " + message;
  // The sink runs with this lock held, so it must not log or call SetSink: the mutex is not
  // recursive.
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_sink) {
    g_sink(level, line);
  } else {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

void Write(Level level, const char* area, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  WriteV(level, area, fmt, args);
  va_end(args);
}

void SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sink = std::move(sink);
}

}  // namespace tavok::log
