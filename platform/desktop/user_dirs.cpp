/*
 * Finds folders from the environment and one settings file. UserFolderPath needs a home folder
 * first, then lets ParseLine try the lines of the file, and falls back to home when none fits or
 * the file is missing.
 */
#include "platform/desktop/user_dirs.h"

#include <cstdlib>
#include <fstream>

#include "common/log.h"

namespace tavok::desktop {

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? home : "";
}

// One line of user-dirs.dirs: XDG_<NAME>_DIR="$HOME/sub" or "/absolute".
// Other forms are not written by the user-dirs tools and are ignored.
bool ParseLine(const std::string& line, const std::string& key, const std::string& home, std::string& out) {
  // Compared from the first column, so a line commented out with # does not match.
  const std::string head = key + "=\"";
  if (line.compare(0, head.size(), head) != 0) return false;
  const size_t end = line.find('"', head.size());
  if (end == std::string::npos) return false;
  std::string value = line.substr(head.size(), end - head.size());
  // With home "/home/a", "$HOME/Pics/" becomes "/home/a/Pics/" and then loses its last slash; a
  // lone "/" keeps it.
  if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
  else if (value.empty() || value[0] != '/') return false;
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  out = value;
  return true;
}

}  // namespace

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative value counts as unset, just as Home() treats HOME.
  if (xdg && xdg[0] == '/') return xdg;
  const std::string home = Home();
  return home.empty() ? "" : home + "/.config";
}

std::string UserFolderPath(UserFolder folder) {
  const std::string home = Home();
  if (home.empty()) {
    TV_WARN("desktop", "HOME is not set: no user folders");
    return "";
  }
  const std::string key = folder == UserFolder::Pictures ? "XDG_PICTURES_DIR" : "XDG_MUSIC_DIR";
  std::ifstream dirs(ConfigHome() + "/user-dirs.dirs");
  std::string line, path;
  while (std::getline(dirs, line)) ParseLine(line, key, home, path);  // the last line wins
  if (path.empty()) path = home;
  return path;
}

}  // namespace tavok::desktop
