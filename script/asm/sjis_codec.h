#pragma once
// Conversion between the UTF-8 of assembly sources and the Shift-JIS (code
// page 932) of script strings, on the platform's code page 932 codec.
#include <string>
#include <string_view>

namespace tavok::scriptasm {

// Encodes UTF-8 text as CP932. On failure returns false and sets *badOffset
// to the byte offset (in utf8) of the first character that is not valid UTF-8
// or has no CP932 form.
bool Utf8ToCp932(std::string_view utf8, std::string& out, size_t* badOffset);

// Decodes one CP932 character (one or two bytes) to UTF-8, but only when
// encoding the result again gives back exactly these bytes, so a printed
// string always assembles to the bytes it came from.
bool Cp932CharToUtf8(std::string_view cp932Char, std::string& utf8);

// Byte length of the Shift-JIS character starting with this byte: 2 for
// 0x80-0x9F and 0xE0-0xFF, else 1.
inline int Cp932CharLength(unsigned char lead) {
  return (lead >= 0x80 && lead <= 0x9F) || lead >= 0xE0 ? 2 : 1;
}

// Byte length of the UTF-8 sequence starting with this byte (1 for a stray
// continuation byte, so callers always make progress).
int Utf8CharLength(unsigned char lead);

}  // namespace tavok::scriptasm
