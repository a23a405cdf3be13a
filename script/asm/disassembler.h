#pragma once
// The disassembler: script bytes to the assembly language of
// docs/script-language.md. Whatever it prints, the assembler turns back into
// the same bytes; bytes it cannot decode are printed as raw bytes.
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "script/asm/command_codec.h"

namespace tavok::scriptasm {

struct DisassembleOptions {
  bool offsets = false;  // end each code line with a "; @OFFSET" comment, as the trace prints offsets
};

// A whole ".msc" file as assembly text. Never fails.
std::string Disassemble(std::span<const uint8_t> file, const DisassembleOptions& options = {});

// One command at `offset` of a thread's bytecode, e.g. "wait 100, 1" or
// ".bytes 07" for bytes that are no command; *length (optional) receives the
// bytes it covers (at least 1 while offset < code.size()). Labels print as ids.
// For the trace log.
std::string DisassembleCommandAt(std::span<const uint8_t> code, uint32_t offset, uint32_t* length);

// Names printed for label and entry ids (id -> name); null prints numbers.
struct SymbolNames {
  const std::map<int32_t, std::string>* labels = nullptr;
  const std::map<int32_t, std::string>* entries = nullptr;
};

// The text of a decoded command (mnemonic and operands).
std::string FormatCommand(const Command& command, const SymbolNames& names);

// A string operand as a quoted literal: Shift-JIS shown as UTF-8, with raw
// byte groups {..} for anything that would not encode back identically.
std::string FormatStringLiteral(const std::string& cp932);

// Raw bytes as a ".bytes" line.
std::string FormatRawBytes(std::span<const uint8_t> bytes);

}  // namespace tavok::scriptasm
