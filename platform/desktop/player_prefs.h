#pragma once
// The player's own settings of this program, kept apart from any game's
// files: lines "key = value" in $XDG_CONFIG_HOME/tavok/tavok.conf (or
// ~/.config/tavok/tavok.conf). Lines it does not know are kept as they are.
#include <optional>
#include <string>
#include <string_view>

namespace tavok::desktop {

// Empty when no config folder can be found (no HOME).
std::string PlayerPrefsPath();

// The value of `key`, or nothing when the file or the key is missing.
std::optional<std::string> ReadPlayerPref(std::string_view key);

// Sets `key` (adding it, or replacing its line); creates the folder. The file
// is replaced whole, so a crash leaves the old one or the new one.
bool WritePlayerPref(std::string_view key, std::string_view value, std::string* why);

}  // namespace tavok::desktop
