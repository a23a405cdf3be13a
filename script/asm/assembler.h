#pragma once
// The assembler: the language of docs/script-language.md to ".msc" bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavok::scriptasm {

struct AsmError {
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;
  std::string ToString() const;  // "file:line:column: message"
};

struct AsmResult {
  bool ok = false;
  std::vector<uint8_t> bytes;     // the file, when ok
  std::vector<AsmError> errors;   // in source order, at most kMaxErrors
};

inline constexpr size_t kMaxErrors = 50;

struct AsmOptions {
  // ".include" reads files relative to fileName; off for sources that come
  // from outside (the fuzzer), where it is an error.
  bool allowInclude = true;
};

AsmResult Assemble(std::string_view source, std::string_view fileName, const AsmOptions& options = {});

}  // namespace tavok::scriptasm
