#include "script/font_chooser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/log.h"
#include "engine/engine_context.h"
#include "platform/core/cp932.h"
#include "platform/platform.h"

namespace tavok {

void ShowFontChooser(EngineContext& ctx, int x, int y) {
  ScriptConfig& c = ctx.script.config;
  c.fontChooserShown = 1, c.fontChooserX = x, c.fontChooserY = y;
  ctx.services.text.listFonts(ctx);
  const std::vector<std::string>& faces = ctx.text.fontNames;
  const std::string current(ctx.systemData.fontFace.data());
  std::vector<std::string> lines;
  int selected = -1;
  for (size_t i = 0; i < faces.size(); ++i) {
    lines.push_back(cp932::ToUtf8Lenient(faces[i]));
    if (selected < 0 && faces[i] == current) selected = int(i);
  }
  TV_DEBUG("ui", "font chooser at %d,%d: %zu faces, line %d selected", x, y, lines.size(), selected);
  if (ctx.platform) ctx.platform->dropDown().Show(std::move(lines), selected, x, y);
}

void DestroyFontChooser(EngineContext& ctx) {
  ctx.script.config.fontChooserShown = 0;
  if (ctx.platform && ctx.platform->dropDown().Shown()) {
    ctx.platform->dropDown().Hide();
    TV_DEBUG("ui", "font chooser removed");
  }
}

bool TakeChosenFace(EngineContext& ctx) {
  if (!ctx.platform || !ctx.platform->dropDown().Shown()) {
    TV_DEBUG("ui", "font chooser: none is shown; the face stays \"%s\"",
             cp932::ToUtf8Lenient(ctx.systemData.fontFace.data()).c_str());
    return false;
  }
  const int line = ctx.platform->dropDown().Selection();
  const std::vector<std::string>& faces = ctx.text.fontNames;
  if (line < 0 || size_t(line) >= faces.size()) return false;  // the player has chosen nothing yet
  auto& face = ctx.systemData.fontFace;
  const std::string& chosen = faces[size_t(line)];
  if (chosen == face.data()) return true;
  face.fill(0);
  std::memcpy(face.data(), chosen.data(), std::min(chosen.size(), face.size() - 1));
  TV_DEBUG("ui", "font chooser: the face is now \"%s\"", cp932::ToUtf8Lenient(face.data()).c_str());
  return true;
}

}  // namespace tavok
