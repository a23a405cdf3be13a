#pragma once
// Event hooks of layers 1..310.

namespace tavok {

struct HookState {};

}  // namespace tavok
