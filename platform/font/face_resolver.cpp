/*
 * Turns a face name into a font file through a chain of fontconfig queries that stops at the first
 * accepted answer. Resolve and the family list both get the configuration from Config, which joins
 * the load LoadAhead began or else loads on the spot. That join is what lets config_ be shared
 * with the loading thread without a lock. A failed load is remembered as a null configuration, and
 * both then return empty results.
 */
#include "platform/font/face_resolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <system_error>

#include "common/log.h"

namespace tavok::font {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* U8(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

bool Contains(std::string_view hay, std::string_view needle) {
  return hay.find(needle) != std::string_view::npos;
}

// Matches a pattern the way applications do (substitutions, defaults).
ResolvedFace MatchPattern(FcConfig* config, FcPattern* pattern) {
  ResolvedFace out;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The match is nearly always some font, however far from the request, so a result does not prove
  // that the family exists. The strings read from it belong to the pattern and are copied before
  // it is destroyed.
  PatternPtr match(FcFontMatch(config, pattern, &result));
  if (!match) return out;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch && file)
    out.file = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
  FcChar8* family = nullptr;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch && family)
    out.family = reinterpret_cast<const char*>(family);
  return out;
}

ResolvedFace MatchFamily(FcConfig* config, std::string_view family) {
  PatternPtr p(FcPatternCreate());
  // An empty family adds no name at all, which asks for the default Japanese outline font; Resolve
  // uses that as its yardstick.
  if (!family.empty()) FcPatternAddString(p.get(), FC_FAMILY, U8(std::string(family).c_str()));
  FcPatternAddString(p.get(), FC_LANG, U8("ja"));
  FcPatternAddBool(p.get(), FC_OUTLINE, FcTrue);
  return MatchPattern(config, p.get());
}

// A family of exactly this name is installed.
bool FamilyInstalled(FcConfig* config, std::string_view family) {
  PatternPtr p(FcPatternCreate());
  FcPatternAddString(p.get(), FC_FAMILY, U8(std::string(family).c_str()));
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> os(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                  &FcObjectSetDestroy);
  // Listing applies no substitutions, unlike matching, so a name known only through an alias is
  // not found here.
  FcFontSet* set = FcFontList(config, p.get(), os.get());
  bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  return found;
}

// A value of TAVOK_FONT*: a path to a file, or a family name.
ResolvedFace FromOverride(FcConfig* config, const char* value) {
  std::string v(value);
  // The slash decides: "./a.ttf" is a path, taken as given with face index 0, while "a.ttf" is
  // looked up as a family.
  if (v.find('/') != std::string::npos) return ResolvedFace{v, 0, v};
  return MatchFamily(config, v);
}

}  // namespace

std::string BuiltInSubstitute(std::string_view name) {
  // Full-width and half-width spellings of the Windows faces both occur.
  const bool mincho = Contains(name, "明朝") || Contains(name, "Mincho") || Contains(name, "MINCHO");
  const bool gothic = Contains(name, "ゴシック") || Contains(name, "Gothic") || Contains(name, "GOTHIC");
  const bool windowsFace = Contains(name, "ＭＳ") || Contains(name, "MS ") || Contains(name, "ms ");
  // Either sign is enough to go on. A Windows prefix without a mincho or gothic word ends up as
  // gothic below.
  if (!windowsFace && !(mincho || gothic)) return {};
  // "Ｐ" (full-width P) or " P" marks the proportional variant; "UI Gothic" is proportional too.
  const bool proportional = Contains(name, "Ｐ") || Contains(name, "MS P") || Contains(name, "UI ");
  // "ＭＳ Ｐ明朝" gives IPAPMincho and "MS Gothic" gives IPAGothic. A name with both words counts as
  // mincho.
  if (mincho) return proportional ? "IPAPMincho" : "IPAMincho";
  return proportional ? "IPAPGothic" : "IPAGothic";
}

// Marked loaded even when config is null, so that neither Config nor LoadAhead replaces it with
// the machine's.
FaceResolver::FaceResolver(FcConfig* config) : config_(config), loaded_(true) {}

FaceResolver::~FaceResolver() {
  // Joined first because the thread writes config_, which is destroyed next, and because
  // destroying a joinable std::thread ends the program.
  if (ahead_.joinable()) ahead_.join();
  if (config_) FcConfigDestroy(config_);
}

void FaceResolver::LoadAhead() {
  // The thread stays joinable after its load has finished, until Config joins it, so a second call
  // cannot assign over it.
  if (loaded_ || ahead_.joinable()) return;
  try {
    // The thread writes config_ alone; loaded_ is set by the caller's thread after the join. If no
    // thread can start, both keep their values and Config loads by itself.
    ahead_ = std::thread([this] { config_ = FcInitLoadConfigAndFonts(); });
  } catch (const std::system_error& e) {
    TV_DEBUG("font", "no thread to load fontconfig's configuration on (%s); loaded when first needed", e.what());
  }
}

FcConfig* FaceResolver::Config() {
  if (ahead_.joinable()) {
    ahead_.join();
    loaded_ = true;
    if (!config_) TV_ERROR("font", "fontconfig could not load its configuration");
  }
  if (!loaded_) {
    // Set before the result is known, so a failed load is logged once and not tried again on every
    // lookup.
    loaded_ = true;
    config_ = FcInitLoadConfigAndFonts();
    if (!config_) TV_ERROR("font", "fontconfig could not load its configuration");
  }
  return config_;
}

ResolvedFace FaceResolver::Resolve(std::string_view face) {
  FcConfig* config = Config();
  if (!config) return {};
  const bool wantsMincho = Contains(face, "明朝") || Contains(face, "Mincho");
  // A variable set to an empty string counts as unset. For a Mincho face the general variable is
  // tried next.
  if (const char* v = std::getenv(wantsMincho ? "TAVOK_FONT_MINCHO" : "TAVOK_FONT"); v && *v)
    return FromOverride(config, v);
  if (wantsMincho) {
    if (const char* v = std::getenv("TAVOK_FONT"); v && *v) return FromOverride(config, v);
  }
  if (!face.empty()) {
    // An installed family, or one that a fonts.conf alias gives a meaning: the
    // match then differs from what fontconfig picks when no family is asked for.
    ResolvedFace direct = MatchFamily(config, face);
    if (FamilyInstalled(config, face)) return direct;
    ResolvedFace fallback = MatchFamily(config, "");
    // An unknown name gets the same file as no name at all; a different file means that the
    // configuration gave the name a meaning.
    if (!direct.file.empty() && direct.file != fallback.file) return direct;
  }
  std::string sub = BuiltInSubstitute(face);
  if (sub.empty()) sub = "IPAGothic";
  // Without the substitute installed this still yields the nearest Japanese font; the file is
  // empty only when the match gave none.
  ResolvedFace r = MatchFamily(config, sub);
  if (r.file.empty()) TV_ERROR("font", "no font found for face \"%.*s\"", static_cast<int>(face.size()), face.data());
  return r;
}

std::vector<std::string> FaceResolver::ListFixedPitchJapaneseFamilies(size_t maxCount) {
  std::vector<std::string> out;
  FcConfig* config = Config();
  if (!config) return out;
  PatternPtr p(FcPatternCreate());
  FcPatternAddString(p.get(), FC_LANG, U8("ja"));
  FcPatternAddBool(p.get(), FC_OUTLINE, FcTrue);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> os(
      FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, FC_FONTFORMAT, nullptr), &FcObjectSetDestroy);
  FcFontSet* set = FcFontList(config, p.get(), os.get());
  if (!set) return out;
  std::set<std::string> names;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* f = set->fonts[i];
    int spacing = FC_PROPORTIONAL;
    // Fonts that report no spacing are skipped too. Dual, mono and charcell pass because their
    // values rise in that order from FC_DUAL.
    if (FcPatternGetInteger(f, FC_SPACING, 0, &spacing) != FcResultMatch || spacing < FC_DUAL) continue;
    FcChar8* format = nullptr;
    // A font that reports no format is kept; one that reports another format is left out.
    if (FcPatternGetString(f, FC_FONTFORMAT, 0, &format) == FcResultMatch && format) {
      std::string_view fmt(reinterpret_cast<const char*>(format));
      if (fmt != "TrueType" && fmt != "CFF") continue;
    }
    std::string chosen;
    FcChar8* family = nullptr;
    for (int k = 0; FcPatternGetString(f, FC_FAMILY, k, &family) == FcResultMatch; ++k) {
      FcChar8* lang = nullptr;
      // Names and their languages are parallel lists, so k indexes both. With "IPAGothic" (en) and
      // "IPAゴシック" (ja) the first is taken at k = 0 and then replaced by the second.
      bool ja = FcPatternGetString(f, FC_FAMILYLANG, k, &lang) == FcResultMatch && lang &&
                std::string_view(reinterpret_cast<const char*>(lang)) == "ja";
      if (k == 0 || ja) chosen = reinterpret_cast<const char*>(family);
      if (ja) break;
    }
    if (chosen.empty() || chosen[0] == '@') continue;
    // The styles of one family, such as regular and bold, arrive as separate fonts and merge into
    // one name here.
    names.insert(chosen);
  }
  FcFontSetDestroy(set);
  // The limit is applied after sorting, so a short list holds the first names in byte order, not
  // the first that fontconfig returned.
  for (const std::string& n : names) {
    if (out.size() >= maxCount) break;
    out.push_back(n);
  }
  return out;
}

}  // namespace tavok::font
