#pragma once
// Walks the decodable commands of a compiled script in code order, for the
// tools that read scripts without running them.
#include <cstdint>
#include <span>

#include "script/asm/command_codec.h"
#include "script/asm/script_file.h"

namespace tavok::tool {

// Calls visit(offset, command) for each command; bytes that are no command
// are stepped over one at a time, as the disassembler prints them. False when
// the bytes are no script file.
template <typename Visit>
bool ForEachCommand(std::span<const uint8_t> file, Visit visit, scriptasm::ScriptFile* parsedOut = nullptr) {
  scriptasm::ScriptFile parsed;
  if (!scriptasm::ParseScriptFile(file, parsed)) return false;
  std::span<const uint8_t> code(parsed.code);
  for (size_t offset = 0; offset < code.size();) {
    scriptasm::Command command;
    if (scriptasm::DecodeCommand(code, offset, command) != scriptasm::DecodeStatus::kOk) {
      ++offset;
      continue;
    }
    visit(uint32_t(offset), command);
    offset += command.length;
  }
  if (parsedOut) *parsedOut = std::move(parsed);
  return true;
}

}  // namespace tavok::tool
