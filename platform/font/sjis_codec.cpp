#include "platform/font/sjis_codec.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "common/log.h"

namespace tavok::font {
namespace {

// One iconv descriptor per direction for the process; iconv descriptors keep
// shift state, so every use holds the lock and resets the descriptor first.
struct Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  std::mutex lock;
  // Decoded characters by their (lead << 8 | trail) bytes, 0 until first
  // seen: a character's decoding never changes, and iconv costs about as
  // much per character as a whole glyph lookup. Guarded by `lock`.
  std::unique_ptr<char32_t[]> decoded;
  Converter(const char* to, const char* from) {
    cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) TV_ERROR("font", "iconv_open(%s, %s) failed", to, from);
  }
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

Converter& FromCp932() {
  static Converter c("UTF-32LE", "CP932");
  return c;
}
Converter& ToCp932() {
  static Converter c("CP932", "UTF-8");
  return c;
}

// Converts one character (1 or 2 bytes) to a code point; 0xFFFD when invalid.
char32_t DecodeOne(iconv_t cd, const char* in, size_t len) {
  char* src = const_cast<char*>(in);
  size_t srcLeft = len;
  unsigned char outBuf[8];
  char* dst = reinterpret_cast<char*>(outBuf);
  size_t dstLeft = sizeof outBuf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0 ||
      dstLeft != sizeof outBuf - 4)
    return 0xFFFD;
  return static_cast<char32_t>(outBuf[0] | outBuf[1] << 8 | outBuf[2] << 16 | outBuf[3] << 24);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u32string DecodeCp932(std::string_view sjis) {
  std::u32string out;
  out.reserve(sjis.size());
  Converter& conv = FromCp932();
  std::lock_guard<std::mutex> hold(conv.lock);
  for (size_t i = 0; i < sjis.size();) {
    unsigned char b = static_cast<unsigned char>(sjis[i]);
    size_t len = IsLeadByte(b) ? 2 : 1;
    if (i + len > sjis.size()) {
      out += U'\uFFFD';
      break;
    }
    if (b < 0x80) {
      out += static_cast<char32_t>(b);  // ASCII range is identity in code page 932
    } else if (!conv.ok()) {
      out += U'\uFFFD';
    } else {
      if (!conv.decoded) conv.decoded = std::make_unique<char32_t[]>(0x10000);
      const size_t slot = len == 2 ? size_t(b) << 8 | static_cast<unsigned char>(sjis[i + 1]) : b;
      char32_t& c = conv.decoded[slot];
      if (c == 0) c = DecodeOne(conv.cd, sjis.data() + i, len);
      out += c;
    }
    i += len;
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view sjis) {
  std::string out;
  for (char32_t c : DecodeCp932(sjis)) AppendUtf8(out, c);
  return out;
}

bool Utf8ToCp932(std::string_view utf8, std::string& out) {
  out.clear();
  Converter& conv = ToCp932();
  if (!conv.ok()) return false;
  std::lock_guard<std::mutex> hold(conv.lock);
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  std::string buf(utf8.size() * 2 + 4, '\0');
  char* src = const_cast<char*>(utf8.data());
  size_t srcLeft = utf8.size();
  char* dst = buf.data();
  size_t dstLeft = buf.size();
  if (iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  buf.resize(buf.size() - dstLeft);
  out = std::move(buf);
  return true;
}

}  // namespace tavok::font
