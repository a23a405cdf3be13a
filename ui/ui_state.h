#pragma once
// System menus, settings dialog and click functions.

namespace tavok {

struct UiState {};

}  // namespace tavok
