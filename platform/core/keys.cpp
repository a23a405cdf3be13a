/*
 * Translates keys, mouse buttons and pad buttons to their script names and back. Each name table
 * is indexed by the enum's value, so both directions use the same table and its order must match
 * the enum in the header.
 */
#include "platform/core/keys.h"

namespace tavok {

namespace {
// A new key needs its name at the same position as in the enum. A name too few leaves a null entry
// at the end, which FromName would then compare against.
constexpr const char* kKeyNames[kKeyCount] = {
    "Return", "Z", "X", "Space", "A", "C", "V", "Control", "Shift", "F1", "F2", "F5", "Escape",
    "Left", "Right", "Up", "Down", "PageUp", "PageDown", "F6"};
constexpr const char* kButtonNames[kButtonCount] = {"left", "right", "middle"};
constexpr const char* kPadButtonNames[kPadButtonCount] = {
    "A", "B", "X", "Y", "LeftShoulder", "RightShoulder", "Start", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

// The index of the matching name is the enum value: "Z" is found at 1, which is Key::Z. Without a
// match `out` keeps its old value.
template <typename E, int N>
bool FromName(const char* const (&names)[N], std::string_view name, E& out) {
  for (int i = 0; i < N; ++i) {
    if (name == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}
}  // namespace

const char* KeyName(Key key) {
  int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? kKeyNames[i] : "?";
}

bool KeyFromName(std::string_view name, Key& out) { return FromName(kKeyNames, name, out); }

const char* ButtonName(MouseButton button) {
  int i = static_cast<int>(button);
  return i >= 0 && i < kButtonCount ? kButtonNames[i] : "?";
}

bool ButtonFromName(std::string_view name, MouseButton& out) { return FromName(kButtonNames, name, out); }

const char* PadButtonName(PadButton button) {
  int i = static_cast<int>(button);
  return i >= 0 && i < kPadButtonCount ? kPadButtonNames[i] : "?";
}

bool PadButtonFromName(std::string_view name, PadButton& out) { return FromName(kPadButtonNames, name, out); }

}  // namespace tavok
