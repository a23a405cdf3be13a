/*
 * Splits a script container into tables, spare bytes, gap and code, and joins them again.
 * ParseScriptFile checks the sizes in the header before it copies anything, and leaves the result
 * empty on failure. SerializeScriptFile derives the sizes and the code offset from the vectors, so
 * edited tables need no separate bookkeeping.
 */
#include "script/asm/script_file.h"

#include "common/bytes.h"

namespace tavok::scriptasm {
namespace {

constexpr size_t kRecordSize = 9;

void ReadTable(const uint8_t* p, size_t bytes, std::vector<TableRecord>& records,
               std::vector<uint8_t>& spare) {
  size_t count = bytes / kRecordSize;
  for (size_t i = 0; i < count; ++i, p += kRecordSize) {
    records.push_back({p[0], LoadU32(p + 1), LoadU32(p + 5)});
  }
  // The loop has moved p past the last whole record: 20 bytes give two records and two spare
  // bytes.
  spare.assign(p, p + bytes % kRecordSize);
}

void WriteTable(ByteWriter& w, const std::vector<TableRecord>& records,
                const std::vector<uint8_t>& spare) {
  w.U32(uint32_t(records.size() * kRecordSize + spare.size()));
  for (const TableRecord& r : records) {
    w.U8(r.mark);
    w.U32(r.id);
    w.U32(r.offset);
  }
  w.Bytes(spare.data(), spare.size());
}

}  // namespace

bool ParseScriptFile(std::span<const uint8_t> bytes, ScriptFile& out) {
  out = ScriptFile{};
  // Sums are taken in 64 bits, so large 32-bit header fields cannot wrap around and pass the
  // checks.
  const uint64_t size = bytes.size();
  if (size < 14) return false;
  const uint8_t* p = bytes.data();
  const uint64_t codeOffset = LoadU32(p + 2);
  const uint64_t labelBytes = LoadU32(p + 6);
  // The entry size field must lie inside the file before it is loaded.
  if (10 + labelBytes + 4 > size) return false;
  const uint64_t entryBytes = LoadU32(p + 10 + labelBytes);
  const uint64_t tablesEnd = 14 + labelBytes + entryBytes;
  if (tablesEnd > size || codeOffset < tablesEnd || codeOffset > size) return false;
  out.leading = LoadU16(p);
  ReadTable(p + 10, size_t(labelBytes), out.labels, out.labelSpare);
  ReadTable(p + 14 + labelBytes, size_t(entryBytes), out.entries, out.entrySpare);
  out.gap.assign(p + tablesEnd, p + codeOffset);
  out.code.assign(p + codeOffset, p + size);
  return true;
}

std::vector<uint8_t> SerializeScriptFile(const ScriptFile& file) {
  ByteWriter w;
  w.U16(file.leading);
  size_t labelBytes = file.labels.size() * kRecordSize + file.labelSpare.size();
  size_t entryBytes = file.entries.size() * kRecordSize + file.entrySpare.size();
  // One label and nothing else gives 14 + 9 = 23.
  w.U32(uint32_t(14 + labelBytes + entryBytes + file.gap.size()));
  WriteTable(w, file.labels, file.labelSpare);
  WriteTable(w, file.entries, file.entrySpare);
  w.Bytes(file.gap.data(), file.gap.size());
  w.Bytes(file.code.data(), file.code.size());
  return std::move(w.Data());
}

}  // namespace tavok::scriptasm
