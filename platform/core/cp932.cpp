#include "platform/core/cp932.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace tavok {
namespace {

bool Convert(const char* to, const char* from, const std::string& in, std::string& out) {
  out.clear();
  bool ascii = true;
  for (unsigned char c : in) ascii = ascii && c < 0x80;
  if (ascii) {  // both encodings agree on ASCII; skip iconv for the common case
    out = in;
    return true;
  }
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return false;
  out.resize(in.size() * 4 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  bool ok = result != size_t(-1) && srcLeft == 0 &&
            iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return ok;
}

}  // namespace

bool Cp932ToUtf8(const std::string& in, std::string& out) { return Convert("UTF-8", "CP932", in, out); }
bool Utf8ToCp932(const std::string& in, std::string& out) { return Convert("CP932", "UTF-8", in, out); }

std::string NameForDisplay(const std::string& sjis) {
  std::string text;
  const bool converted = Cp932ToUtf8(sjis, text);
  if (!converted) text = sjis;
  // Control characters (and, when the name is no Shift JIS, every byte above
  // ASCII) are shown as \xNN: a name must not move the cursor of the
  // terminal that prints it.
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || (!converted && c >= 0x80)) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

}  // namespace tavok
