#pragma once
// Decoding and encoding of one script command by the command tables. The
// disassembler, the assembler and the VM's trace log share it, so a layout is
// never spelled out twice.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "script/commands/command_table.h"

namespace tavok::scriptasm {

// One operand as it stands in the bytes.
struct Operand {
  char kind = 'n';     // 'n', 'l', 'e' (tag + value), 'b', 'i', 's'; 'h' decodes as 'b' then 'l'
  uint8_t tag = 0;     // numeric kinds: the tag byte
  int32_t value = 0;   // numeric value (ignored when the tag is unknown), byte or int
  std::string text;    // 's': the raw Shift-JIS bytes
};

struct Command {
  uint8_t group = 0;
  uint8_t subOpcode = 0;
  const commands::CommandInfo* info = nullptr;
  std::vector<Operand> operands;
  uint32_t length = 0;  // bytes from the group byte to the end of the last operand
};

enum class DecodeStatus {
  kOk,
  kUnknownGroup,      // group byte above 6
  kUnknownSubOpcode,  // not in the group's table
  kTruncated,         // the command runs past the end of the code
};

// Decodes the command at `offset`. Never reads outside `code`.
DecodeStatus DecodeCommand(std::span<const uint8_t> code, size_t offset, Command& out);

// Appends the bytes of a command (info, group and operands must agree with
// the table; the assembler checks that before calling).
void EncodeCommand(const Command& command, std::vector<uint8_t>& out);

// Byte size of an encoded operand.
size_t OperandByteSize(const Operand& operand);

}  // namespace tavok::scriptasm
