#pragma once
// The code page 932 codec: game text, file names and script strings are in
// code page 932 (Shift JIS as Windows has it: 0x5C is the backslash, 0x8160
// the full-width tilde), this system's names and sources are UTF-8.
//
// Strict conversions fail as a whole at the first character that is not
// valid or has no form in the other encoding (names, sources: a wrong byte
// must not pass silently). Lenient decoding turns each bad character into
// U+FFFD and goes on (drawing text: the pen still advances).
#include <string>
#include <string_view>

namespace tavok::cp932 {

enum class Mode { kStrict, kLenient };

// True when the byte starts a two-byte character (0x80-0x9F, 0xE0-0xFF).
inline bool IsLeadByte(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }
inline int CharLength(unsigned char lead) { return IsLeadByte(lead) ? 2 : 1; }

// Byte length of the UTF-8 sequence starting with this byte (1 for a stray
// continuation byte, so callers always make progress).
int Utf8CharLength(unsigned char lead);

// Code points of a code page 932 text. Strict: false at the first bad
// character. Lenient: always true, one U+FFFD per bad character.
bool Decode(std::string_view text, std::u32string& out, Mode mode);
std::u32string DecodeLenient(std::string_view text);

// Code page 932 to UTF-8, in either mode.
bool ToUtf8(std::string_view text, std::string& out, Mode mode);
std::string ToUtf8Lenient(std::string_view text);

// UTF-8 to code page 932, always strict. With `badOffset`, the text is
// converted character by character and *badOffset names the byte offset of
// the first one that is not valid UTF-8 or has no code page 932 form.
bool FromUtf8(std::string_view utf8, std::string& out, size_t* badOffset = nullptr);

// One character (one or two bytes) to UTF-8, only when encoding the result
// again gives back exactly these bytes.
bool CharToUtf8Exact(std::string_view character, std::string& utf8);

// A UTF-8 form of a name for messages and logs: the strict conversion when it
// succeeds, otherwise the name with every byte above 0x7F written as \xHH;
// control characters are written as \xHH either way.
std::string NameForDisplay(std::string_view name);

}  // namespace tavok::cp932
