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
#include <thread>
#include <vector>

struct _FcConfig;  // fontconfig's configuration (FcConfig)

namespace tavok::font {

struct ResolvedFace {
  std::string file;    // path of the font file; empty when nothing was found
  int index = 0;       // face index inside the file (collections)
  std::string family;  // family fontconfig reports, for the log
};

// The font service of one engine: a fontconfig configuration of its own,
// loaded on first use (the machine's configuration, or FONTCONFIG_FILE) and
// destroyed with the resolver, so neither another engine nor a library that
// changes fontconfig's current configuration can change what this one finds.
// Thread compatible (call from one thread).
class FaceResolver {
 public:
  FaceResolver() = default;
  // Takes over `config` (a test's own font folders or aliases) instead of
  // loading the machine's. Null: resolving finds nothing.
  explicit FaceResolver(_FcConfig* config);
  ~FaceResolver();
  FaceResolver(const FaceResolver&) = delete;
  FaceResolver& operator=(const FaceResolver&) = delete;

  // Starts loading the machine's configuration on a thread of its own (its
  // files are read and parsed for some milliseconds), so that the first
  // face resolved waits only for what is left. Does nothing once it is
  // loaded, given or being loaded.
  void LoadAhead();

  // faceUtf8: the face name in UTF-8.
  ResolvedFace Resolve(std::string_view faceUtf8);

  // Families of installed outline fonts that cover Japanese and are
  // fixed-pitch (fontconfig spacing mono, dual or charcell: Japanese
  // "fixed-pitch" faces report dual, their Latin half being half width). Each
  // family is given by its Japanese name when fontconfig knows one, else by
  // its first name. Names beginning with '@' are left out; at most maxCount
  // names, sorted, without duplicates.
  std::vector<std::string> ListFixedPitchJapaneseFamilies(size_t maxCount);

 private:
  _FcConfig* Config();

  _FcConfig* config_ = nullptr;
  bool loaded_ = false;  // config_ was loaded or given (it may still be null)
  std::thread ahead_;    // LoadAhead's load, writing config_; joined before config_ is read
};

// The family name our own table maps a Windows face name to, or empty when the
// name is not one of the known Windows Japanese faces.
std::string BuiltInSubstitute(std::string_view faceUtf8);

}  // namespace tavok::font
