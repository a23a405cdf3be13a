#include "platform/core/cp932.h"

#include <gtest/gtest.h>

namespace tavok::cp932 {
namespace {

TEST(Cp932, DecodesCodePage932NotPlainShiftJis) {
  // 0x5C stays a backslash and 0x8160 is the full-width tilde in code page 932.
  EXPECT_EQ(DecodeLenient("\x5C"), U"\\");
  EXPECT_EQ(DecodeLenient("\x81\x60"), U"\uFF5E");
  EXPECT_EQ(DecodeLenient("A\x82\xA0" "b"), U"A\u3042b");
  EXPECT_EQ(DecodeLenient("\x81\x40"), U"\u3000");
  EXPECT_EQ(DecodeLenient("\xB1"), U"\uFF71");  // half-width katakana is one byte
}

// Lenient decoding replaces each bad character and goes on; strict refuses
// the whole text, so a wrong byte in a name never passes as something else.
TEST(Cp932, BadSequencesAreReplacedWhenLenientAndRefusedWhenStrict) {
  struct Case {
    const char* text;
    const char32_t* lenient;
  } cases[] = {
      {"a\x82", U"a\uFFFD"},       // lone lead byte at the end
      {"\x85\x40z", U"\uFFFDz"},  // unassigned pair
  };
  for (const Case& c : cases) {
    std::u32string out;
    EXPECT_TRUE(Decode(c.text, out, Mode::kLenient));
    EXPECT_EQ(out, c.lenient);
    EXPECT_FALSE(Decode(c.text, out, Mode::kStrict)) << c.text;
    std::string utf8;
    EXPECT_FALSE(ToUtf8(c.text, utf8, Mode::kStrict)) << c.text;
  }
  std::string utf8;
  ASSERT_TRUE(ToUtf8("\x83\x51\x81\x5B\x83\x80.dat", utf8, Mode::kStrict));  // "ゲーム.dat"
  EXPECT_EQ(utf8, "ゲーム.dat");
  EXPECT_EQ(NameForDisplay("a\x85\x40"), "a\\x85@");
}

TEST(Cp932, RoundTripsThroughUtf8) {
  std::string sjis = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"
  EXPECT_EQ(ToUtf8Lenient(sjis), "ＭＳ ゴシック");
  std::string back;
  ASSERT_TRUE(FromUtf8("ＭＳ ゴシック", back));
  EXPECT_EQ(back, sjis);
  EXPECT_FALSE(FromUtf8("\xF0\x9F\x98\x80", back));  // an emoji has no code page 932 form
}

TEST(Cp932, TheFirstCharacterWithoutAFormIsNamed) {
  std::string out;
  size_t bad = 99;
  EXPECT_FALSE(FromUtf8("ab\xF0\x9F\x98\x80" "c", out, &bad));
  EXPECT_EQ(bad, 2u);
  EXPECT_FALSE(FromUtf8("a\xC3", out, &bad));  // cut-off sequence
  EXPECT_EQ(bad, 1u);
  ASSERT_TRUE(FromUtf8("aあ", out, &bad));
  EXPECT_EQ(out, "a\x82\xA0");
}

TEST(Cp932, OnlyCharactersThatEncodeBackExactlyAreShown) {
  std::string utf8;
  EXPECT_TRUE(CharToUtf8Exact("\x82\xA0", utf8));
  EXPECT_EQ(utf8, "あ");
  EXPECT_FALSE(CharToUtf8Exact("\x85\x40", utf8));  // no character
}

}  // namespace
}  // namespace tavok::cp932
