#pragma once
// Debug log: one line per event on stderr (or a sink installed by tests).
// Every failure the player never sees still leaves a line here saying what
// failed where, so game makers can find out why a script stopped.
#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace tavok::log {

enum class Level { Off = 0, Error, Warn, Info, Debug, Trace };

void SetLevel(Level level);
Level GetLevel();
inline bool Enabled(Level level) {
  extern Level g_level;
  return level <= g_level && level != Level::Off;
}
// Accepts "off", "error", "warn", "info", "debug", "trace" (or 0..5).
bool ParseLevel(std::string_view text, Level& out);
// Applies TAVOK_LOG from the environment if it is set and valid; an unknown
// level is ignored with one line on stderr.
void ApplyEnvironment();

// Formats and writes one line: "tavok: <level> <area>: <message>". Thread safe.
void Write(Level level, const char* area, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void WriteV(Level level, const char* area, const char* fmt, va_list args);

// Replaces stderr as the destination (tests); an empty function restores it.
using Sink = std::function<void(Level, const std::string& line)>;
void SetSink(Sink sink);

}  // namespace tavok::log

#define TV_LOG(level, area, ...)                                        \
  do {                                                                  \
    if (::tavok::log::Enabled(level)) ::tavok::log::Write(level, area, __VA_ARGS__); \
  } while (0)
#define TV_ERROR(area, ...) TV_LOG(::tavok::log::Level::Error, area, __VA_ARGS__)
#define TV_WARN(area, ...) TV_LOG(::tavok::log::Level::Warn, area, __VA_ARGS__)
#define TV_INFO(area, ...) TV_LOG(::tavok::log::Level::Info, area, __VA_ARGS__)
#define TV_DEBUG(area, ...) TV_LOG(::tavok::log::Level::Debug, area, __VA_ARGS__)
#define TV_TRACE(area, ...) TV_LOG(::tavok::log::Level::Trace, area, __VA_ARGS__)
