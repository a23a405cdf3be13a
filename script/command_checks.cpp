/*
 * Logs why a command was refused and returns the 0 that stops its thread; only the overload taking
 * a sub-opcode also prints the command name.
 */
#include "script/command_checks.h"

#include "script/script_thread.h"

namespace tavok {

int CommandRefusal::operator()(const ScriptThread& t, int sub, const char* why, int32_t value) const {
  TV_LOG(level, area, "%s @%06x: %s %d: %s (%d)", t.traceName, t.cursor, command, sub, why, value);
  return 0;
}

int CommandRefusal::operator()(const ScriptThread& t, const char* why, int32_t value) const {
  TV_LOG(level, area, "%s @%06x: %s (%d)", t.traceName, t.cursor, why, value);
  return 0;
}

}  // namespace tavok
