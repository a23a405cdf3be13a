#include "text/font_list.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "platform/font/face_resolver.h"
#include "platform/core/cp932.h"

namespace tavok {

int EnumerateFonts(EngineContext& ctx) {
  std::vector<std::string>& names = ctx.text.fontNames;
  names.clear();
  for (const std::string& utf8 : ctx.text.raster.Fonts().Faces()->ListFixedPitchJapaneseFamilies(1000)) {
    std::string sjis;
    if (!cp932::FromUtf8(utf8, sjis)) {
      TV_DEBUG("font", "face \"%s\" has no Shift-JIS name; not listed", utf8.c_str());
      continue;
    }
    names.push_back(std::move(sjis));
  }
  return 1;
}

void ListFontsOnce(EngineContext& ctx) {
  if (ctx.text.fontNames.empty()) EnumerateFonts(ctx);
}

}  // namespace tavok
