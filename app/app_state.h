#pragma once
// Application shell state: engine mode, pacer, switches, menu and window flags.

namespace tavok {

struct AppState {};

}  // namespace tavok
