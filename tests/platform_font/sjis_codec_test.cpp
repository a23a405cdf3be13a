#include "platform/font/sjis_codec.h"

#include <gtest/gtest.h>

namespace tavok::font {
namespace {

TEST(SjisCodec, DecodesCodePage932NotPlainShiftJis) {
  // 0x5C stays a backslash and 0x8160 is the full-width tilde in code page 932.
  EXPECT_EQ(DecodeCp932("\x5C"), U"\\");
  EXPECT_EQ(DecodeCp932("\x81\x60"), U"\uFF5E");
  EXPECT_EQ(DecodeCp932("A\x82\xA0" "b"), U"A\u3042b");
  EXPECT_EQ(DecodeCp932("\x81\x40"), U"\u3000");
  EXPECT_EQ(DecodeCp932("\xB1"), U"\uFF71");  // half-width katakana is one byte
}

TEST(SjisCodec, BadSequencesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeCp932("a\x82"), U"a\uFFFD");       // lone lead byte at the end
  EXPECT_EQ(DecodeCp932("\x85\x40z"), U"\uFFFDz");  // unassigned pair
}

TEST(SjisCodec, RoundTripsThroughUtf8) {
  std::string sjis = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"
  EXPECT_EQ(Cp932ToUtf8(sjis), "ＭＳ ゴシック");
  std::string back;
  ASSERT_TRUE(Utf8ToCp932("ＭＳ ゴシック", back));
  EXPECT_EQ(back, sjis);
  EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80", back));  // an emoji has no code page 932 form
}

}  // namespace
}  // namespace tavok::font
