/*
 * Picks a folder that can be written for a name the game gives, trying the game's own folder
 * before a per-user one. ResolveWriteFolder first tests the name as text, then resolves it on disk
 * and has UsableFolder create and probe it. If either step fails, it builds the fallback from
 * UserDataFolder and probes that in the same way. The caller's WriteFolderState carries the
 * warning flag from call to call.
 */
#include "archive/write_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "archive/path_resolver.h"
#include "common/log.h"

namespace tavok {
namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Creates the folder and its parents; true when it exists and can be written.
bool UsableFolder(const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    fs::create_directories(path, ec);
    if (ec) {
      TV_DEBUG("file", "cannot create the folder %s: %s", path.c_str(), ec.message().c_str());
      return false;
    }
  }
  // Creating an entry in a folder takes search permission as well as write permission, so both are
  // asked for.
  if (::access(path.c_str(), W_OK | X_OK) != 0) {
    TV_DEBUG("file", "cannot write into the folder %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

std::string AbsoluteGameDir(const std::string& gameDir) {
  std::error_code ec;
  fs::path dir = gameDir.empty() ? fs::current_path(ec) : fs::absolute(gameDir, ec);
  return dir.lexically_normal().string();
}

}  // namespace

// Works on the text alone, without touching the disk. Null and empty names count as inside and
// mean the game folder itself.
bool StaysInsideGameFolder(const char* gameName) {
  if (!gameName) return true;
  if (IsSeparator(gameName[0])) return false;
  if (gameName[0] && gameName[1] == ':') return false;  // "C:" and the like
  const char* p = gameName;
  while (*p) {
    const char* end = p;
    while (*end && !IsSeparator(*end)) ++end;
    // Only a component of exactly two dots is refused: "a\..\b" fails at its second component,
    // while "..." and "..a" pass. Doubled separators merely give empty components.
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    p = *end ? end + 1 : end;
  }
  return true;
}

std::string UserDataFolder(const std::string& gameDir) {
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : "/tmp") + "/.local/share";
  }
  std::string game = fs::path(AbsoluteGameDir(gameDir)).filename().string();
  // A game folder of "/" has no last component, and ".." would climb out of the tavok folder, so a
  // fixed name stands in.
  if (game.empty() || game == "." || game == "..") game = "game";
  return base + "/tavok/" + game;
}

std::string ResolveWriteFolder(const std::string& gameDir, const char* gameName, WriteFolderState& state) {
  const char* name = gameName ? gameName : "";
  const bool inside = StaysInsideGameFolder(name);
  std::string path;
  if (inside) {
    if (!name[0]) {
      path = gameDir.empty() ? "." : gameDir;
    } else if (!ResolveLoosePath(gameDir, name, true, path)) {
      path = HostPathOf(gameDir, name);  // parents missing too: made as given
    }
    if (UsableFolder(path)) return path;
  }
  // A name that leaves the game folder is not appended, so its ".." or absolute path cannot steer
  // the fallback too.
  std::string fallback = UserDataFolder(gameDir);
  // A folder that is only unwritable keeps its own name below the fallback.
  if (inside && name[0]) fallback += "/" + HostPathOf("", name);
  if (!state.fallbackWarned) {
    state.fallbackWarned = true;
    TV_WARN("file", "%s \"%s\": writing into %s instead",
            inside ? "cannot write the game's folder" : "the game's folder name leaves the game folder", name,
            fallback.c_str());
  }
  if (UsableFolder(fallback)) {
    ForgetDirectoryListing(fallback);
    return fallback;
  }
  TV_WARN("file", "cannot create the folder %s either; nothing is written", fallback.c_str());
  return std::string();
}

}  // namespace tavok
