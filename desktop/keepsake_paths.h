#pragma once
// Where a keepsake lands: a game names the file the way its archive does
// ("Scenario\pic\wall.bmp": only what follows the first folder part is kept),
// and the result must stay inside the player's folder. Names that climb out
// ("..", absolute paths, drive letters, empty parts) are refused.
#include <string>
#include <string_view>

namespace tavok {

// The part of a game file name kept under the destination folder, with '/'
// separators; false (with why) for a name that would leave the folder.
bool KeepsakeRelativePath(std::string_view gameName, std::string& out, std::string& why);

// A folder name given by the game (one or more parts, '\' or '/'); false for
// one that would leave the base folder. An empty name is the base itself.
bool SafeSubfolder(std::string_view name, std::string& out, std::string& why);

}  // namespace tavok
