#include "platform/font/face_resolver.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

namespace tavok::font {
namespace {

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
  for (const Case& c : cases) {
    ResolvedFace r = ResolveFace(c.face);
    EXPECT_EQ(r.family, c.family) << c.face << " -> " << r.file;
    EXPECT_FALSE(r.file.empty());
  }
}

TEST(FaceResolver, EnvironmentOverridesEveryFace) {
  setenv("TAVOK_FONT", "IPAMincho", 1);
  EXPECT_EQ(ResolveFace("ＭＳ ゴシック").family, "IPAMincho");
  setenv("TAVOK_FONT", "/some/where/font.otf", 1);
  EXPECT_EQ(ResolveFace("ＭＳ ゴシック").file, "/some/where/font.otf");
  unsetenv("TAVOK_FONT");
}

TEST(FaceResolver, FontconfigAliasesWinOverTheBuiltInTable) {
  unsetenv("TAVOK_FONT");
  unsetenv("TAVOK_FONT_MINCHO");
  ASSERT_TRUE(FcInit());
  const char* conf = R"(<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>
    <alias binding="same"><family>Tavok Test Face</family><accept><family>IPAMincho</family></accept></alias>
    <alias binding="same"><family>ＭＳ ゴシック</family><accept><family>IPAPMincho</family></accept></alias>
    </fontconfig>)";
  FcConfig* config = FcConfigGetCurrent();
  ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(conf), FcTrue));
  EXPECT_EQ(ResolveFace("Tavok Test Face").family, "IPAMincho");
  EXPECT_EQ(ResolveFace("ＭＳ ゴシック").family, "IPAPMincho");
  EXPECT_EQ(ResolveFace("ＭＳ 明朝").family, "IPAMincho");  // no alias: the table
  // Leave a clean configuration for the other tests.
  FcConfig* fresh = FcInitLoadConfigAndFonts();
  ASSERT_NE(fresh, nullptr);
  FcConfigSetCurrent(fresh);
  FcConfigDestroy(fresh);  // the current configuration keeps its own reference
  EXPECT_EQ(ResolveFace("ＭＳ ゴシック").family, "IPAGothic");
}

TEST(FaceResolver, ListsFixedPitchJapaneseFacesByJapaneseName) {
  std::vector<std::string> names = ListFixedPitchJapaneseFamilies(1000);
  auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  EXPECT_TRUE(has("IPAゴシック"));
  EXPECT_TRUE(has("IPA明朝"));
  EXPECT_FALSE(has("IPA Pゴシック"));  // proportional
  EXPECT_FALSE(has("IPAGothic"));      // listed under its Japanese name only
  EXPECT_FALSE(has("DejaVu Sans Mono"));  // fixed pitch but no Japanese
  for (const std::string& n : names) EXPECT_NE(n[0], '@');
  EXPECT_EQ(ListFixedPitchJapaneseFamilies(1).size(), 1u);
}

}  // namespace
}  // namespace tavok::font
