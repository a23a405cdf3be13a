#pragma once
// Where the engine writes a folder a game names (saves, system.dat). A game
// may only write below its own folder: a name that would leave it ("..", an
// absolute path, a drive letter) and a folder beside the game that cannot be
// created or written (a read-only install) both go to the player's own data
// folder, $XDG_DATA_HOME/tavok/<game folder name>/ (default ~/.local/share),
// said once at warning level. Reading looks where writing went.
#include <string>

namespace tavok {

struct WriteFolderState {
  bool fallbackWarned = false;  // the one warning about the fallback was given
};

// True when the game name stays inside the game folder: relative, no drive
// letter, no ".." component.
bool StaysInsideGameFolder(const char* gameName);

// The per-user folder of this game: $XDG_DATA_HOME/tavok/<name of gameDir>/,
// or $HOME/.local/share/tavok/<...>/ when XDG_DATA_HOME is unset or relative.
std::string UserDataFolder(const std::string& gameDir);

// Resolves (and creates when missing) the folder a game names for writing,
// relative to gameDir (the current folder when empty). Returns the host path
// of a folder that exists, or an empty string (logged) when none can be made.
std::string ResolveWriteFolder(const std::string& gameDir, const char* gameName, WriteFolderState& state);

}  // namespace tavok
