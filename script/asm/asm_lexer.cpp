/*
 * Cuts one assembly line into tokens, choosing the token kind from its first character. Scanning
 * works with byte offsets, which ColumnOf turns into character columns for tokens and messages.
 * Quoted text goes to LexString, which converts it to CP932 and mixes in raw bytes. The first
 * error ends the line, and tokens found before it stay in the output vector.
 */
#include "script/asm/asm_lexer.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/cp932.h"

namespace tavok::scriptasm {
namespace {

// The dot counts as a letter, so ".label" arrives as one identifier. The cast is needed because
// isalpha is undefined for negative char values.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a string literal starting at the opening quote; advances i past the
// closing one. "" is a quote, {{ a brace, {hh hh ...} raw bytes.
bool LexString(std::string_view line, size_t& i, std::string& bytes, LexError* error) {
  size_t start = i++;
  // Text is gathered as UTF-8 and converted in runs; pendingStart remembers where the run began in
  // the line, for the error column.
  std::string pendingText;
  size_t pendingStart = i;
  auto flushText = [&]() -> bool {
    size_t bad = 0;
    std::string encoded;
    if (!pendingText.empty() && !cp932::FromUtf8(pendingText, encoded, &bad)) {
      *error = {ColumnOf(line, pendingStart + bad), "character has no Shift-JIS (CP932) form"};
      return false;
    }
    bytes += encoded;
    pendingText.clear();
    return true;
  };
  while (true) {
    if (i >= line.size()) {
      *error = {ColumnOf(line, start), "string is not closed"};
      return false;
    }
    char c = line[i];
    if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      if (pendingText.empty()) pendingStart = i;
      pendingText += '"';
      i += 2;
    } else if (c == '"') {
      ++i;
      return flushText();
    } else if (c == '{' && i + 1 < line.size() && line[i + 1] == '{') {
      if (pendingText.empty()) pendingStart = i;
      pendingText += '{';
      i += 2;
    } else if (c == '{') {
      // Text waiting before the brace must be converted first, or the raw bytes would land ahead
      // of it.
      if (!flushText()) return false;
      size_t open = i++;
      while (true) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) {
          *error = {ColumnOf(line, open), "raw byte group is not closed with '}'"};
          return false;
        }
        if (line[i] == '}') { ++i; break; }
        int hi = HexValue(line[i]);
        int lo = i + 1 < line.size() ? HexValue(line[i + 1]) : -1;
        // Pairs must stand apart: {41 42} gives two bytes, {4142} is refused. A pair at the end of
        // the line passes here and the next turn reports the missing brace.
        if (hi < 0 || lo < 0 || (i + 2 < line.size() && line[i + 2] != ' ' && line[i + 2] != '}')) {
          *error = {ColumnOf(line, i), "expected two hex digits in a raw byte group"};
          return false;
        }
        bytes += char(hi * 16 + lo);
        i += 2;
      }
      pendingStart = i;
    } else {
      if (pendingText.empty()) pendingStart = i;
      size_t n = size_t(cp932::Utf8CharLength(static_cast<unsigned char>(c)));
      pendingText.append(line.substr(i, n));
      i += n;
    }
  }
}

}  // namespace

// Steps over whole characters until the offset is reached. With a three-byte character followed by
// x, offset 3 gives column 2. An offset at or past the end gives the column after the last
// character.
int ColumnOf(std::string_view line, size_t offset) {
  int column = 1;
  for (size_t i = 0; i < offset && i < line.size(); ++column) {
    i += size_t(cp932::Utf8CharLength(static_cast<unsigned char>(line[i])));
  }
  return column;
}

bool LexLine(std::string_view line, std::vector<Token>& out, LexError* error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    if (c == ';') break;
    Token t{TokenKind::kPunct, "", 0, ColumnOf(line, i)};
    // A minus belongs to a number only when a digit follows directly, so "-=" is left for the
    // operator test below.
    bool negative = c == '-' && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]));
    if (std::isdigit(static_cast<unsigned char>(c)) || negative) {
      size_t start = i;
      if (negative) ++i;
      int base = 10;
      if (line.substr(i, 2) == "0x" || line.substr(i, 2) == "0X") { base = 16; i += 2; }
      size_t digits = i;
      while (i < line.size() && IsIdentChar(line[i])) ++i;
      std::string body(line.substr(digits, i - digits));
      char* end = nullptr;
      unsigned long long v = body.empty() ? 0 : std::strtoull(body.c_str(), &end, base);
      // Letters were taken into the body too, so "12ab" fails here as a whole instead of splitting
      // into a number and a name. Twelve digits, at most 48 bits in hex, keep the value and its
      // negation inside int64_t; callers check the narrower ranges.
      if (body.empty() || *end != '\0' || body.size() > 12) {
        *error = {t.column, "bad number '" + std::string(line.substr(start, i - start)) + "'"};
        return false;
      }
      t.kind = TokenKind::kNumber;
      t.number = negative ? -int64_t(v) : int64_t(v);
      t.text = line.substr(start, i - start);
    } else if (IsIdentStart(c)) {
      size_t start = i;
      while (i < line.size() && IsIdentChar(line[i])) ++i;
      t.kind = TokenKind::kIdent;
      t.text = line.substr(start, i - start);
    } else if (c == '@') {
      size_t start = ++i;
      while (i < line.size() && IsIdentChar(line[i])) ++i;
      if (i == start) {
        *error = {t.column, "expected an engine value name after '@'"};
        return false;
      }
      t.kind = TokenKind::kEngine;
      t.text = line.substr(start, i - start);
    } else if (c == '"') {
      t.kind = TokenKind::kString;
      if (!LexString(line, i, t.text, error)) return false;
    } else {
      // Two-character operators are tried first, otherwise "==" would come out as two "=" tokens.
      std::string_view two = line.substr(i, 2);
      if (two == "+=" || two == "-=" || two == "==" || two == "!=") {
        t.text = two;
        i += 2;
      } else if (std::string_view(",():=<>").find(c) != std::string_view::npos) {
        t.text = std::string(1, c);
        ++i;
      } else {
        *error = {t.column, "unexpected character '" +
                                std::string(line.substr(i, size_t(cp932::Utf8CharLength(static_cast<unsigned char>(c))))) + "'"};
        return false;
      }
    }
    out.push_back(std::move(t));
  }
  return true;
}

}  // namespace tavok::scriptasm
