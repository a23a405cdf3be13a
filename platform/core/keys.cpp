#include "platform/core/keys.h"

namespace tavok {

namespace {
constexpr const char* kKeyNames[kKeyCount] = {
    "Return", "Z", "X", "Space", "A", "C", "V", "Control", "Shift", "F1", "F2", "F5", "Escape",
    "Left", "Right", "Up", "Down", "PageUp", "PageDown"};
constexpr const char* kButtonNames[kButtonCount] = {"left", "right", "middle"};
}  // namespace

const char* KeyName(Key key) {
  int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? kKeyNames[i] : "?";
}

bool KeyFromName(std::string_view name, Key& out) {
  for (int i = 0; i < kKeyCount; ++i) {
    if (name == kKeyNames[i]) {
      out = static_cast<Key>(i);
      return true;
    }
  }
  return false;
}

const char* ButtonName(MouseButton button) {
  int i = static_cast<int>(button);
  return i >= 0 && i < kButtonCount ? kButtonNames[i] : "?";
}

bool ButtonFromName(std::string_view name, MouseButton& out) {
  for (int i = 0; i < kButtonCount; ++i) {
    if (name == kButtonNames[i]) {
      out = static_cast<MouseButton>(i);
      return true;
    }
  }
  return false;
}

}  // namespace tavok
