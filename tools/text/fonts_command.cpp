// tavok-tool fonts: which font files the engine draws face names with, and the
// list of faces the settings dialog offers.
#include <cstdio>
#include <cstring>

#include "platform/font/face_resolver.h"
#include "tools/tool_command.h"

namespace tavok {
namespace {

int RunFonts(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: tavok-tool fonts [FACE...]\n"
        "Without faces: lists the fixed-pitch Japanese faces the settings dialog offers.\n"
        "With faces (UTF-8, e.g. \"ＭＳ ゴシック\"): prints the font file and family each\n"
        "resolves to. TAVOK_FONT and TAVOK_FONT_MINCHO override the choice (see docs/fonts.md).\n");
    return 0;
  }
  if (argc <= 1) {
    for (const std::string& name : font::ListFixedPitchJapaneseFamilies(1000)) std::printf("%s\n", name.c_str());
    return 0;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    font::ResolvedFace r = font::ResolveFace(argv[i]);
    if (r.file.empty()) {
      std::fprintf(stderr, "%s: no font found\n", argv[i]);
      status = 1;
      continue;
    }
    std::printf("%s\t%s\t%s\n", argv[i], r.file.c_str(), r.family.c_str());
  }
  return status;
}

}  // namespace
}  // namespace tavok

TAVOK_TOOL_COMMAND(fonts, "fonts", "list the faces the engine offers, or show which font a face name gets",
                   &tavok::RunFonts);
