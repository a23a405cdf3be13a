#include "platform/font/face_resolver.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace tavok::font {
namespace {

const FcChar8* U8(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

// A configuration of no fonts but those in `dir`.
FcConfig* ConfigOfFolder(const std::filesystem::path& dir) {
  FcConfig* config = FcConfigCreate();
  if (config && !FcConfigAppFontAddDir(config, U8(dir.c_str()))) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

// A temporary folder holding links to the fonts the machine's configuration
// gives the named families; removed when the test ends.
struct FontFolder {
  explicit FontFolder(std::initializer_list<const char*> families)
      : dir(std::filesystem::temp_directory_path() / ("tavok_fonts_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir);
    FaceResolver machine;
    for (const char* family : families) {
      const ResolvedFace f = machine.Resolve(family);
      if (f.family != family) continue;
      std::filesystem::create_symlink(f.file, dir / (std::string(family) + ".ttf"));
      ++linked;
    }
  }
  ~FontFolder() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  size_t linked = 0;
};

// The configuration loaded ahead on a thread finds what one loaded on first
// use finds; a given configuration is never replaced by the machine's.
TEST(FaceResolver, LoadingAheadFindsWhatLoadingOnFirstUseFinds) {
  FaceResolver onFirstUse;
  const ResolvedFace expected = onFirstUse.Resolve("ＭＳ ゴシック");
  if (expected.file.empty()) GTEST_SKIP() << "no Japanese font on this machine";
  FaceResolver ahead;
  ahead.LoadAhead();
  ahead.LoadAhead();  // already loading: nothing more
  const ResolvedFace got = ahead.Resolve("ＭＳ ゴシック");
  EXPECT_EQ(got.file, expected.file);
  EXPECT_EQ(got.family, expected.family);
  ahead.LoadAhead();  // loaded: nothing more
  EXPECT_EQ(ahead.Resolve("ＭＳ ゴシック").file, expected.file);

  FaceResolver none(nullptr);
  none.LoadAhead();
  EXPECT_TRUE(none.Resolve("ＭＳ ゴシック").file.empty()) << "the machine's configuration replaced the given one";
  FaceResolver unused;
  unused.LoadAhead();  // goes with its load still running or done, without a leak
}

TEST(FaceResolver, WindowsJapaneseFacesMapToIpaFamilies) {
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},    {"MS Gothic", "IPAGothic"},        {"MS PGothic", "IPAPGothic"},
      {"MS UI Gothic", "IPAPGothic"},   {"MS Mincho", "IPAMincho"},        {"Arial", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BuiltInSubstitute(c.face), c.family) << c.face;
}

TEST(FaceResolver, ResolvesToInstalledFiles) {
  unsetenv("TAVOK_FONT");
  unsetenv("TAVOK_FONT_MINCHO");
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"},
      {"IPAPGothic", "IPAPGothic"},   {"IPA明朝", "IPAMincho"},          {"NoSuchFace Regular", "IPAGothic"},
  };
  FaceResolver faces;
  for (const Case& c : cases) {
    ResolvedFace r = faces.Resolve(c.face);
    EXPECT_EQ(r.family, c.family) << c.face << " -> " << r.file;
    EXPECT_FALSE(r.file.empty());
  }
}

TEST(FaceResolver, EnvironmentOverridesEveryFace) {
  FaceResolver faces;
  setenv("TAVOK_FONT", "IPAMincho", 1);
  EXPECT_EQ(faces.Resolve("ＭＳ ゴシック").family, "IPAMincho");
  setenv("TAVOK_FONT", "/some/where/font.otf", 1);
  EXPECT_EQ(faces.Resolve("ＭＳ ゴシック").file, "/some/where/font.otf");
  unsetenv("TAVOK_FONT");
}

TEST(FaceResolver, FontconfigAliasesWinOverTheBuiltInTable) {
  unsetenv("TAVOK_FONT");
  unsetenv("TAVOK_FONT_MINCHO");
  const char* conf = R"(<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>
    <alias binding="same"><family>Tavok Test Face</family><accept><family>IPAMincho</family></accept></alias>
    <alias binding="same"><family>ＭＳ ゴシック</family><accept><family>IPAPMincho</family></accept></alias>
    </fontconfig>)";
  FcConfig* config = FcInitLoadConfigAndFonts();
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, U8(conf), FcTrue));
  FaceResolver aliased(config);
  EXPECT_EQ(aliased.Resolve("Tavok Test Face").family, "IPAMincho");
  EXPECT_EQ(aliased.Resolve("ＭＳ ゴシック").family, "IPAPMincho");
  EXPECT_EQ(aliased.Resolve("ＭＳ 明朝").family, "IPAMincho");  // no alias: the table
  // The aliases are that resolver's alone.
  EXPECT_EQ(FaceResolver().Resolve("ＭＳ ゴシック").family, "IPAGothic");
}

// Each resolver answers from its own configuration: one that knows only a
// fixture folder of one Mincho face finds it for every name, the machine's
// finds the table's faces, whichever asks first or in between, and neither
// changes fontconfig's current configuration.
TEST(FaceResolver, ResolversWithTheirOwnConfigurationsAnswerIndependently) {
  unsetenv("TAVOK_FONT");
  unsetenv("TAVOK_FONT_MINCHO");
  FontFolder folder({"IPAMincho"});
  ASSERT_EQ(folder.linked, 1u) << "the IPA fonts are not installed (fonts-ipafont)";
  FaceResolver fixture(ConfigOfFolder(folder.dir)), machine;
  const std::string fixtureFile = (folder.dir / "IPAMincho.ttf").string();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const ResolvedFace f = fixture.Resolve("ＭＳ ゴシック");
    EXPECT_EQ(f.file, fixtureFile);
    EXPECT_EQ(f.family, "IPAMincho");
    const ResolvedFace m = machine.Resolve("ＭＳ ゴシック");
    EXPECT_EQ(m.family, "IPAGothic");
    EXPECT_NE(m.file, fixtureFile);
    EXPECT_EQ(fixture.Resolve("IPAPGothic").file, fixtureFile);  // not in its folder: its one face
  }
  EXPECT_EQ(fixture.ListFixedPitchJapaneseFamilies(10), std::vector<std::string>{"IPA明朝"});
  EXPECT_GE(machine.ListFixedPitchJapaneseFamilies(10).size(), 2u);
  // The process's default configuration never learnt the fixture folder.
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FILE, U8(fixtureFile.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = FcFontList(nullptr, p, os);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->nfont, 0);
  FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
}

TEST(FaceResolver, WithoutAConfigurationFindsNothing) {
  FaceResolver none(nullptr);
  EXPECT_TRUE(none.Resolve("ＭＳ ゴシック").file.empty());
  EXPECT_TRUE(none.ListFixedPitchJapaneseFamilies(10).empty());
}

TEST(FaceResolver, ListsFixedPitchJapaneseFacesByJapaneseName) {
  FaceResolver faces;
  std::vector<std::string> names = faces.ListFixedPitchJapaneseFamilies(1000);
  auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  EXPECT_TRUE(has("IPAゴシック"));
  EXPECT_TRUE(has("IPA明朝"));
  EXPECT_FALSE(has("IPA Pゴシック"));  // proportional
  EXPECT_FALSE(has("IPAGothic"));      // listed under its Japanese name only
  EXPECT_FALSE(has("DejaVu Sans Mono"));  // fixed pitch but no Japanese
  for (const std::string& n : names) EXPECT_NE(n[0], '@');
  EXPECT_EQ(faces.ListFixedPitchJapaneseFamilies(1).size(), 1u);
}

}  // namespace
}  // namespace tavok::font
