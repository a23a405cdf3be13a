#pragma once
// The per-frame input record: pointer, button and key edges and latches, wheel.

namespace tavok {

struct InputRecord {};

}  // namespace tavok
