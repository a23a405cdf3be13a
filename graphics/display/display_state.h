#pragma once
// The engine's display: screen, layers, overlay groups, draw requests, effects.

namespace tavok {

struct DisplayState {};

}  // namespace tavok
