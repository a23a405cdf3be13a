#pragma once
// The ".msc" container split into its parts, so a file can be rebuilt byte
// for byte: two leading bytes, label table, entry table, bytecode.
//
//   0       2  leading bytes (not read by the loader)
//   2       4  codeOffset
//   6       4  labelBytes L;  10: L / 9 records of 9 bytes, then L % 9 spare bytes
//   10+L    4  entryBytes E;  14+L: E / 9 records, then E % 9 spare bytes
//   14+L+E     bytes up to codeOffset (normally none)
//   codeOffset to the end: bytecode
// A record is: 1 byte (not read by the loader), uint32 id, uint32 code offset.
#include <cstdint>
#include <span>
#include <vector>

namespace tavok::scriptasm {

struct TableRecord {
  uint8_t mark = 0;
  uint32_t id = 0;
  uint32_t offset = 0;
};

struct ScriptFile {
  uint16_t leading = 0;
  std::vector<TableRecord> labels;
  std::vector<uint8_t> labelSpare;  // L % 9 bytes after the label records
  std::vector<TableRecord> entries;
  std::vector<uint8_t> entrySpare;
  std::vector<uint8_t> gap;         // between the entry table and codeOffset
  std::vector<uint8_t> code;
};

// Splits a file. False when the header does not describe a layout that
// ScriptFile can rebuild exactly (cut off, or code overlapping the tables).
bool ParseScriptFile(std::span<const uint8_t> bytes, ScriptFile& out);

std::vector<uint8_t> SerializeScriptFile(const ScriptFile& file);

}  // namespace tavok::scriptasm
