// tavok-tool fonts: which font files the engine draws face names with, and the
// list of faces the settings dialog offers.
#include <cstdio>

#include "platform/font/face_resolver.h"
#include "tools/tool_args.h"
#include "tools/tool_command.h"

namespace tavok {
namespace {

constexpr const char* kHelp =
    "usage: tavok-tool fonts [FACE...]\n"
    "Without faces: lists the fixed-pitch Japanese faces the settings dialog offers.\n"
    "With faces (UTF-8, e.g. \"ＭＳ ゴシック\"): prints the font file and family each\n"
    "resolves to. TAVOK_FONT and TAVOK_FONT_MINCHO override the choice (see docs/fonts.md).\n";
constexpr const char* kUsage = "usage: tavok-tool fonts [FACE...] (see --help)\n";

int RunFonts(int argc, char** argv) {
  tool::ToolArgs args("fonts");
  int status = 0;
  // --help prints the long text; a bad option prints the one-line usage, which points to --help.
  if (!args.ParseOrReport(argc, argv, kHelp, kUsage, status)) return status;
  font::FaceResolver faces;
  if (args.Positional().empty()) {
    for (const std::string& name : faces.ListFixedPitchJapaneseFamilies(1000)) std::printf("%s\n", name.c_str());
    return 0;
  }
  // One unresolved face does not stop the run: the rest are still looked up and the exit status
  // ends as 1. status is still 0 on entry, since ParseOrReport leaves it alone on success.
  // Failures go to stderr, so stdout holds just the tab-separated lines of resolved faces.
  for (const std::string& face : args.Positional()) {
    font::ResolvedFace r = faces.Resolve(face);
    if (r.file.empty()) {
      std::fprintf(stderr, "%s: no font found\n", face.c_str());
      status = 1;
      continue;
    }
    std::printf("%s\t%s\t%s\n", face.c_str(), r.file.c_str(), r.family.c_str());
  }
  return status;
}

}  // namespace
}  // namespace tavok

// The macro stands outside the namespace, so the handler needs its qualified name.
TAVOK_TOOL_COMMAND(fonts, "fonts", "list the faces the engine offers, or show which font a face name gets",
                   &tavok::RunFonts);
