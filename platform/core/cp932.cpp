#include "platform/core/cp932.h"

#include <iconv.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "common/log.h"

namespace tavok::cp932 {
namespace {

// One iconv descriptor per direction for the process. Descriptors keep shift
// state, so every use holds the lock and resets the descriptor first.
struct Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  std::mutex lock;
  // Lenient decodings by (lead << 8 | trail), 0 until first seen: a
  // character's decoding never changes, and iconv costs about as much per
  // character as a whole glyph lookup. Guarded by `lock`.
  std::unique_ptr<char32_t[]> decoded;
  Converter(const char* to, const char* from) {
    cd = iconv_open(to, from);
    if (!ok()) TV_ERROR("cp932", "iconv_open(%s, %s) failed", to, from);
  }
  ~Converter() {
    if (ok()) iconv_close(cd);
  }
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }

  // The whole input converted; false when iconv stops before its end.
  bool Run(std::string_view in, std::string& out, size_t outPerIn) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.assign(in.size() * outPerIn + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const bool done = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0 &&
                      iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    out.resize(out.size() - dstLeft);
    return done;
  }
};

Converter& FromCp932() {
  static Converter c("UTF-32LE", "CP932");
  return c;
}
Converter& ToCp932() {
  static Converter c("CP932", "UTF-8");
  return c;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

char32_t Utf32At(const std::string& bytes, size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + i);
  return char32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
}

// One character (1 or 2 bytes) to a code point; U+FFFD when it has none.
char32_t DecodeOne(Converter& conv, std::string_view character) {
  std::string out;
  if (!conv.Run(character, out, 4) || out.size() != 4) return 0xFFFD;
  return Utf32At(out, 0);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void DecodeLenientInto(std::string_view text, std::u32string& out) {
  out.clear();
  out.reserve(text.size());
  Converter& conv = FromCp932();
  std::lock_guard<std::mutex> hold(conv.lock);
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const size_t len = size_t(CharLength(b));
    if (i + len > text.size()) {
      out += U'\uFFFD';
      break;
    }
    if (b < 0x80) {
      out += char32_t(b);  // the ASCII range is itself in code page 932
    } else if (!conv.ok()) {
      out += U'\uFFFD';
    } else {
      if (!conv.decoded) conv.decoded = std::make_unique<char32_t[]>(0x10000);
      const size_t slot = len == 2 ? size_t(b) << 8 | static_cast<unsigned char>(text[i + 1]) : b;
      char32_t& c = conv.decoded[slot];
      if (c == 0) c = DecodeOne(conv, text.substr(i, len));
      out += c;
    }
    i += len;
  }
}

// Strict: the whole text through iconv, which refuses any bad sequence.
bool DecodeStrictInto(std::string_view text, std::u32string& out) {
  out.clear();
  if (IsAscii(text)) {  // both encodings agree on ASCII; skip iconv for the common case
    out.assign(text.begin(), text.end());
    return true;
  }
  Converter& conv = FromCp932();
  if (!conv.ok()) return false;
  std::string utf32;
  {
    std::lock_guard<std::mutex> hold(conv.lock);
    if (!conv.Run(text, utf32, 4)) return false;
  }
  for (size_t i = 0; i + 4 <= utf32.size(); i += 4) out += Utf32At(utf32, i);
  return true;
}

bool FromUtf8Whole(std::string_view utf8, std::string& out) {
  out.clear();
  if (IsAscii(utf8)) {
    out.assign(utf8);
    return true;
  }
  Converter& conv = ToCp932();
  if (!conv.ok()) return false;
  std::lock_guard<std::mutex> hold(conv.lock);
  if (conv.Run(utf8, out, 2)) return true;
  out.clear();
  return false;
}

}  // namespace

int Utf8CharLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool Decode(std::string_view text, std::u32string& out, Mode mode) {
  if (mode == Mode::kStrict) return DecodeStrictInto(text, out);
  DecodeLenientInto(text, out);
  return true;
}

std::u32string DecodeLenient(std::string_view text) {
  std::u32string out;
  DecodeLenientInto(text, out);
  return out;
}

bool ToUtf8(std::string_view text, std::string& out, Mode mode) {
  out.clear();
  std::u32string codes;
  if (!Decode(text, codes, mode)) return false;
  for (char32_t c : codes) AppendUtf8(out, c);
  return true;
}

std::string ToUtf8Lenient(std::string_view text) {
  std::string out;
  ToUtf8(text, out, Mode::kLenient);
  return out;
}

bool FromUtf8(std::string_view utf8, std::string& out, size_t* badOffset) {
  if (!badOffset) return FromUtf8Whole(utf8, out);
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = size_t(Utf8CharLength(static_cast<unsigned char>(utf8[i])));
    std::string piece;
    if (i + n > utf8.size() || !FromUtf8Whole(utf8.substr(i, n), piece) || piece.empty()) {
      *badOffset = i;
      return false;
    }
    out += piece;
    i += n;
  }
  return true;
}

bool CharToUtf8Exact(std::string_view character, std::string& utf8) {
  // Lenient decoding gives U+FFFD for what it cannot decode, which no code
  // page 932 character maps to; the re-encoding then differs anyway.
  const std::string decoded = ToUtf8Lenient(character);
  std::string again;
  if (decoded.empty() || decoded == "\xEF\xBF\xBD" || !FromUtf8Whole(decoded, again) || again != character)
    return false;
  utf8 = decoded;
  return true;
}

std::string NameForDisplay(std::string_view name) {
  std::string text;
  const bool converted = ToUtf8(name, text, Mode::kStrict);
  if (!converted) text.assign(name);
  // Control characters (and, when the name is no code page 932, every byte
  // above ASCII) are shown as \xNN: a name must not move the cursor of the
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

}  // namespace tavok::cp932
