#pragma once
// The checks command handlers make on the operands they read, shared by
// every group: a range test, and the refusal that stops the thread with a
// line in the debug log saying which command refused which value.
#include <cstdint>

#include "common/log.h"

namespace tavok {

struct ScriptThread;

// lo <= v <= hi.
constexpr bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A group's refusals: where their lines go and how they name the command.
// Each group's file binds one as `Fail`:
//   constexpr CommandRefusal Fail{"vm", "configuration"};
//   if (!In(n, 1, 32)) return Fail(t, sub, "colour outside 1..32", n);
struct CommandRefusal {
  const char* area;     // log area: "vm", "text", "hooks", "layers"
  const char* command;  // "configuration", "message", …
  log::Level level = log::Level::Debug;

  // "<thread> @<offset>: <command> <sub>: <why> (<value>)"; returns 0, so a
  // handler returns it and its thread stops. Cold: the handlers' paths that
  // refuse are kept out of the way of the ones that run.
  [[gnu::cold]] int operator()(const ScriptThread& t, int sub, const char* why, int32_t value) const;
  // The same without a sub-opcode: "<thread> @<offset>: <why> (<value>)".
  [[gnu::cold]] int operator()(const ScriptThread& t, const char* why, int32_t value) const;
};

}  // namespace tavok
