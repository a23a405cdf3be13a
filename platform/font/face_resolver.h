#pragma once
// Maps the face names games carry (Windows face names such as "ＭＳ ゴシック")
// to an installed font file through fontconfig.
//
// Order of resolution for a face name:
//   1. TAVOK_FONT (a font file path or a fontconfig family) overrides every face;
//      TAVOK_FONT_MINCHO likewise for faces whose name asks for a Mincho (serif) face.
//   2. A family of exactly that name, or a fontconfig alias for that name
//      (fonts.conf <alias>), wins.
//   3. The Windows Japanese faces map to the IPA fonts: the fixed-pitch gothic
//      faces to "IPAGothic", the proportional ones to "IPAPGothic", the Mincho
//      faces to "IPAMincho" / "IPAPMincho".
//   4. Anything else: the best Japanese face fontconfig offers (IPAGothic when present).
#include <string>
#include <string_view>
#include <vector>

namespace tavok::font {

struct ResolvedFace {
  std::string file;    // path of the font file; empty when nothing was found
  int index = 0;       // face index inside the file (collections)
  std::string family;  // family fontconfig reports, for the log
};

// faceUtf8: the face name in UTF-8. Thread compatible (call from one thread).
ResolvedFace ResolveFace(std::string_view faceUtf8);

// The family name our own table maps a Windows face name to, or empty when the
// name is not one of the known Windows Japanese faces.
std::string BuiltInSubstitute(std::string_view faceUtf8);

// Families of installed outline fonts that cover Japanese and are fixed-pitch
// (fontconfig spacing mono, dual or charcell: Japanese "fixed-pitch" faces report
// dual, their Latin half being half width). Each family is given by its Japanese
// name when fontconfig knows one, else by its first name. Names beginning with
// '@' are left out; at most maxCount names, sorted, without duplicates.
std::vector<std::string> ListFixedPitchJapaneseFamilies(size_t maxCount);

}  // namespace tavok::font
