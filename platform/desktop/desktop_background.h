#pragma once
// The desktop background through the desktop's own setting
// (org.gnome.desktop.background over GSettings).
#include <string>

namespace tavok::desktop {

enum class BackgroundStyle { Centred, Tiled, Stretched, Unchanged };

// Sets the picture (an absolute path) and, unless Unchanged, how it is laid
// out. False when the desktop has no such setting (the schema is not
// installed) or the path cannot be made a URI.
bool SetDesktopBackground(const std::string& picturePath, BackgroundStyle style);

}  // namespace tavok::desktop
