/*
 * Shows the font faces as a drop-down list and takes the player's choice into the settings. The
 * lines keep the order of fontNames, so a line number is also an index into it. TakeChosenFace
 * needs the list still on show, so it has to run before DestroyFontChooser hides it.
 */
#include "script/font_chooser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/log.h"
#include "platform/core/cp932.h"
#include "platform/platform.h"
#include "script/config_command_view.h"

namespace tavok {

void ShowFontChooser(const FontChooserView& v, int x, int y) {
  ScriptConfig& c = v.config;
  c.fontChooserShown = 1, c.fontChooserX = x, c.fontChooserY = y;
  v.link.services.text.listFonts(v.link.engine);
  const std::vector<std::string>& faces = v.fontNames;
  const std::string current(v.settings.fontFace.data());
  std::vector<std::string> lines;
  int selected = -1;
  for (size_t i = 0; i < faces.size(); ++i) {
    lines.push_back(cp932::ToUtf8Lenient(faces[i]));
    // Compares the stored names, not the converted lines; the first match wins, and -1 means that
    // no face matches.
    if (selected < 0 && faces[i] == current) selected = int(i);
  }
  TV_DEBUG("ui", "font chooser at %d,%d: %zu faces, line %d selected", x, y, lines.size(), selected);
  if (v.platform) v.platform->dropDown().Show(std::move(lines), selected, x, y);
}

void DestroyFontChooser(const FontChooserView& v) {
  v.config.fontChooserShown = 0;
  if (v.platform && v.platform->dropDown().Shown()) {
    v.platform->dropDown().Hide();
    TV_DEBUG("ui", "font chooser removed");
  }
}

bool TakeChosenFace(const FontChooserView& v) {
  if (!v.platform || !v.platform->dropDown().Shown()) {
    TV_DEBUG("ui", "font chooser: none is shown; the face stays \"%s\"",
             cp932::ToUtf8Lenient(v.settings.fontFace.data()).c_str());
    return false;
  }
  const int line = v.platform->dropDown().Selection();
  const std::vector<std::string>& faces = v.fontNames;
  if (line < 0 || size_t(line) >= faces.size()) return false;  // the player has chosen nothing yet
  auto& face = v.settings.fontFace;
  const std::string& chosen = faces[size_t(line)];
  // Choosing the current face again still counts as a choice.
  if (chosen == face.data()) return true;
  face.fill(0);
  // At most size - 1 bytes are copied, so the last zero of the fill stays as the terminator.
  std::memcpy(face.data(), chosen.data(), std::min(chosen.size(), face.size() - 1));
  TV_DEBUG("ui", "font chooser: the face is now \"%s\"", cp932::ToUtf8Lenient(face.data()).c_str());
  return true;
}

}  // namespace tavok
