#pragma once
// The keys and buttons the engine polls, and their names in scripted input.
#include <string_view>

namespace tavok {

enum class Key : int {
  Return, Z, X, Space, A, C, V, Control, Shift, F1, F2, F5, Escape,
  Left, Right, Up, Down, PageUp, PageDown,
  F6,  // the player's self-voicing switch (no game reads it)
  Count
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

enum class MouseButton : int { Left, Right, Middle, Count };
inline constexpr int kButtonCount = static_cast<int>(MouseButton::Count);

// "Return", "Z", ..., "PageDown" (exact spelling).
const char* KeyName(Key key);
bool KeyFromName(std::string_view name, Key& out);
// "left", "right", "middle".
const char* ButtonName(MouseButton button);
bool ButtonFromName(std::string_view name, MouseButton& out);

// The buttons of a game controller the engine reads, in the standard layout
// (A is the lower face button, B the right one).
enum class PadButton : int {
  A, B, X, Y, LeftShoulder, RightShoulder, Start, DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

// "A", "B", "X", "Y", "LeftShoulder", "RightShoulder", "Start", "DpadUp", ...
const char* PadButtonName(PadButton button);
bool PadButtonFromName(std::string_view name, PadButton& out);

}  // namespace tavok
