#include "script/asm/sjis_codec.h"

#include "platform/font/sjis_codec.h"

namespace tavok::scriptasm {

int Utf8CharLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool Utf8ToCp932(std::string_view utf8, std::string& out, size_t* badOffset) {
  // Character by character, so the failing one can be named.
  size_t i = 0;
  while (i < utf8.size()) {
    size_t n = size_t(Utf8CharLength(static_cast<unsigned char>(utf8[i])));
    std::string piece;
    if (i + n > utf8.size() || !font::Utf8ToCp932(utf8.substr(i, n), piece) || piece.empty()) {
      if (badOffset) *badOffset = i;
      return false;
    }
    out += piece;
    i += n;
  }
  return true;
}

bool Cp932CharToUtf8(std::string_view cp932Char, std::string& utf8) {
  // The platform decoder turns what it cannot decode into U+FFFD, which no
  // code page 932 character maps to; the re-encoding then differs anyway.
  std::string decoded = font::Cp932ToUtf8(cp932Char);
  std::string again;
  if (decoded.empty() || decoded == "\xEF\xBF\xBD" || !font::Utf8ToCp932(decoded, again) || again != cp932Char) {
    return false;
  }
  utf8 = decoded;
  return true;
}

}  // namespace tavok::scriptasm
