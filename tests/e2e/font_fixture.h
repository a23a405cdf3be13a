#pragma once
// A fontconfig configuration that knows only the folders of the IPA fonts
// (found through the machine's own configuration), so that the installed
// fixed-pitch Japanese faces are the same two everywhere: "IPAゴシック" and
// "IPA明朝". Engines started after UseFixtureFonts inherit FONTCONFIG_FILE.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/font/face_resolver.h"

namespace tavok::e2e {

// Puts the machine's own configuration back when the test ends.
struct FixtureFontsGuard {
  ~FixtureFontsGuard() { unsetenv("FONTCONFIG_FILE"); }
};

// Writes <dir>/fonts.conf and points FONTCONFIG_FILE at it; an error text
// when the IPA fonts are not installed.
inline std::string UseFixtureFonts(const std::filesystem::path& dir) {
  unsetenv("FONTCONFIG_FILE");
  std::set<std::string> folders;
  font::FaceResolver machine;  // the machine's own configuration
  for (const char* family : {"IPAGothic", "IPAMincho"}) {
    const font::ResolvedFace face = machine.Resolve(family);
    if (face.family != family) return std::string("the font ") + family + " is not installed (fonts-ipafont)";
    std::error_code ec;  // a link (fonts-japanese-gothic.ttf) names the real file's folder
    folders.insert(std::filesystem::canonical(face.file, ec).parent_path().string());
  }
  const std::filesystem::path conf = dir / "fonts.conf";
  std::ofstream out(conf);
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
  for (const std::string& f : folders) out << "  <dir>" << f << "</dir>\n";
  out << "  <cachedir>" << (dir / "fontconfig-cache").string() << "</cachedir>\n</fontconfig>\n";
  out.close();
  if (!out) return "cannot write " + conf.string();
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  return "";
}

}  // namespace tavok::e2e
