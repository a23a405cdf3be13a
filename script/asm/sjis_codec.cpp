#include "script/asm/sjis_codec.h"

#include <errno.h>
#include <iconv.h>

namespace tavok::scriptasm {
namespace {

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() { if (ok()) iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input; false when any byte cannot be converted.
  bool Convert(std::string_view in, std::string& out) {
    if (!ok()) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, size_t(dst - buffer));
      if (r == size_t(-1) && errno != E2BIG) return false;
      if (r != size_t(-1) && r > 0) return false;  // irreversible substitution
    }
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& ToCp932() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}
Converter& FromCp932() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}

}  // namespace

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
    if (i + n > utf8.size() || !ToCp932().Convert(utf8.substr(i, n), piece) || piece.empty()) {
      if (badOffset) *badOffset = i;
      return false;
    }
    out += piece;
    i += n;
  }
  return true;
}

bool Cp932CharToUtf8(std::string_view cp932Char, std::string& utf8) {
  std::string decoded;
  if (!FromCp932().Convert(cp932Char, decoded) || decoded.empty()) return false;
  std::string again;
  if (!ToCp932().Convert(decoded, again) || again != cp932Char) return false;
  utf8 = decoded;
  return true;
}

}  // namespace tavok::scriptasm
