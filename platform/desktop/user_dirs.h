#pragma once
// The player's own folders as the XDG user-directory rules give them:
// ~/.config/user-dirs.dirs (or $XDG_CONFIG_HOME/user-dirs.dirs) names the
// picture and music folders; a folder it does not name is the home folder.
#include <string>

namespace tavok::desktop {

enum class UserFolder { Pictures, Music };

// Absolute path without a trailing slash; empty when HOME is not set.
std::string UserFolderPath(UserFolder folder);

// $XDG_CONFIG_HOME, else ~/.config; empty when neither can be found.
std::string ConfigHome();

}  // namespace tavok::desktop
