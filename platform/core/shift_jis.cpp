#include <iconv.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tavok {

std::string ShiftJisToUtf8(std::string_view sjis) {
  std::string out;
  // "CP932", not "SHIFT_JIS": the latter maps 0x5C to the yen sign.
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(sjis);
  char* in = const_cast<char*>(sjis.data());
  size_t inLeft = sjis.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";  // U+FFFD for an undecodable byte
      // Skip a whole two-byte character when its lead byte says so.
      unsigned char lead = static_cast<unsigned char>(*in);
      size_t skip = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && inLeft > 1 ? 2 : 1;
      in += skip;
      inLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace tavok
