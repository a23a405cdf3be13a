#pragma once
// Shift-JIS (code page 932) conversions for the font layer. Code page 932 and
// not plain Shift-JIS: games expect 0x5C to be the yen-less backslash and
// 0x8160 to be the wave dash variant Windows maps it to.
#include <string>
#include <string_view>

namespace tavok::font {

// Decodes a code page 932 run into code points. A byte sequence that is not
// valid (a lone lead byte, an unmapped pair) becomes U+FFFD, one per bad
// character, so the caller still advances the pen.
std::u32string DecodeCp932(std::string_view sjis);

// Code page 932 to UTF-8; invalid characters become U+FFFD.
std::string Cp932ToUtf8(std::string_view sjis);

// UTF-8 to code page 932. Returns false (and leaves out empty) when a
// character has no code page 932 form.
bool Utf8ToCp932(std::string_view utf8, std::string& out);

// True when the byte starts a two-byte Shift-JIS character (0x80-0x9F, 0xE0-0xFF).
inline bool IsLeadByte(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

}  // namespace tavok::font
