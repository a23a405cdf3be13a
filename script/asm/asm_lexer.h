#pragma once
// Tokens of one assembly source line. Columns are 1-based and count UTF-8
// characters, so an error points at what the writer sees in an editor.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavok::scriptasm {

enum class TokenKind {
  kIdent,    // letters, digits, '_' and '.', not starting with a digit
  kNumber,   // decimal or 0x hex, optionally negative; value in `number`
  kString,   // quoted literal; `text` holds the Shift-JIS bytes
  kEngine,   // '@' name; `text` holds the name
  kPunct,    // , ( ) : = += -= == != < >
};

struct Token {
  TokenKind kind;
  std::string text;
  int64_t number = 0;
  int column = 1;
};

struct LexError {
  int column;
  std::string message;
};

// Splits one line (without its newline); a ';' outside a string starts a
// comment. False with *error set on the first bad token.
bool LexLine(std::string_view line, std::vector<Token>& out, LexError* error);

// 1-based column of byte `offset` in `line`.
int ColumnOf(std::string_view line, size_t offset);

}  // namespace tavok::scriptasm
