#pragma once
// Desktop integration state.

namespace tavok {

struct DesktopState {};

}  // namespace tavok
