#pragma once
// A movie's bytes read through the game's file layer, so a movie may lie in
// the game's archives or loose in its folder like every other resource.
#include <memory>

#include "platform/video/movie_input.h"

namespace tavok {

struct ArchiveState;

// Null when the file is not found (with the missing-file report, if on).
std::unique_ptr<video::MovieInput> OpenMovieFile(const char* name, const ArchiveState* archives);

}  // namespace tavok
