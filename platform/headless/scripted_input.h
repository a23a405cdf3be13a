#pragma once
// Scripted input for headless runs (--input FILE): one event per line,
// stamped with the tick before whose input poll it takes effect.
//   T move X Y | T down|up left|right|middle | T key NAME down|up
//   T wheel DELTA | T close | T activate | T deactivate      (# starts a comment)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/keys.h"

namespace tavok {

struct ScriptedEvent {
  enum class Kind { Move, Button, Key, Wheel, Close, Activate, Deactivate };
  uint32_t tick = 0;
  Kind kind = Kind::Move;
  int x = 0, y = 0;       // Move
  MouseButton button{};   // Button
  Key key{};              // Key
  bool down = false;      // Button, Key
  int32_t delta = 0;      // Wheel
  int line = 0;           // source line, for messages
};

// Parses the whole text; events keep file order and are stably sorted by tick.
// On a bad line returns false with "line N: what is wrong" in *error.
bool ParseScriptedInput(std::string_view text, std::vector<ScriptedEvent>& out, std::string* error);
bool LoadScriptedInput(const std::string& path, std::vector<ScriptedEvent>& out, std::string* error);

}  // namespace tavok
