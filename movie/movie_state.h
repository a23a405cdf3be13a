#pragma once
// Movie playback state.

namespace tavok {

struct MovieState {};

}  // namespace tavok
