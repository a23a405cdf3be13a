/*
 * Prints script bytes as assembly text, either a whole file or one command for a log. Disassemble
 * splits the container, names the table records, decodes the code into items, and then prints the
 * declarations followed by the code. That order matters: command text embeds the record names, and
 * the declarations need the item offsets to tell whether a record can be shown as a name in the
 * code. The declaration step in turn fills the map of placed names that the code loop reads.
 * DisassembleCommandAt uses the same decoder and formatter, but without names.
 */
#include "script/asm/disassembler.h"

#include <cstdio>
#include <set>
#include <vector>

#include "script/asm/script_file.h"
#include "platform/core/cp932.h"
#include "script/commands/operand_tags.h"

namespace tavok::scriptasm {
namespace {

constexpr size_t kBytesPerLine = 16;
const char* const kComparisons[] = {"==", "!=", "<", ">"};
const char* const kActions[] = {"jump", "call", "return"};
const char* const kAssignOps[] = {"=", "+=", "-="};

std::string Hex(std::span<const uint8_t> bytes) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(b, sizeof b, i ? " %02x" : "%02x", bytes[i]);
    s += b;
  }
  return s;
}

// Each tag family has its own spelling. A variable with a negative index has no short form and
// leaves the switch for the generic op(tag, value), so index 5 prints as s5 or g5 but -1 keeps its
// tag and number.
std::string FormatNumeric(const Operand& op, const SymbolNames& names) {
  using namespace commands;
  char buf[64];
  auto named = [&](const std::map<int32_t, std::string>* m) -> const std::string* {
    if (!m) return nullptr;
    auto it = m->find(op.value);
    return it == m->end() ? nullptr : &it->second;
  };
  switch (op.tag) {
    case kTagConstant:
      // Names replace constants alone; an id without a record falls through to the plain number.
      if (op.kind == 'l') if (auto* n = named(names.labels)) return *n;
      if (op.kind == 'e') if (auto* n = named(names.entries)) return *n;
      return std::to_string(op.value);
    case kTagSceneVar:
    case kTagGlobalVar:
      if (op.value >= 0) return (op.tag == kTagSceneVar ? "s" : "g") + std::to_string(op.value);
      break;
    case kTagRandom:
      return "rnd(" + std::to_string(op.value) + ")";
    default:
      if (const char* name = EngineValueName(op.tag)) {
        std::string s = std::string("@") + name;
        // A nonzero value is printed even for a name that takes no argument, because dropping it
        // would lose those four bytes.
        if (op.value != 0 || EngineValueTakesArgument(op.tag)) s += "(" + std::to_string(op.value) + ")";
        return s;
      }
      std::snprintf(buf, sizeof buf, "op(%d)", op.tag);  // unknown tag: one byte
      return buf;
  }
  std::snprintf(buf, sizeof buf, "op(%d, %d)", op.tag, op.value);
  return buf;
}

std::string FormatOperand(const Operand& op, const SymbolNames& names) {
  switch (op.kind) {
    case 'b':
    case 'i': return std::to_string(op.value);
    case 's': return FormatStringLiteral(op.text);
    default: return FormatNumeric(op, names);
  }
}

// "assign s5 += 1" and "if s1 == 3 jump L2" instead of the plain operand lists.
bool FormatSugar(const Command& c, const SymbolNames& names, std::string& out) {
  const auto& o = c.operands;
  if (c.group != commands::kGroupFlow) return false;
  // The tests pick out the values that the short form can express; anything else falls back to the
  // mnemonic form. Operands 1, 5, 1 and constant 1 give "assign s5 += 1": 1 selects "s", 5 is the
  // index and 1 selects "+=". The upper limit matches the last index of kAssignOps.
  if (c.subOpcode == 0 && (o[0].value == 1 || o[0].value == 2) && o[1].value >= 0 &&
      o[2].value <= 2) {
    out = std::string("assign ") + (o[0].value == 1 ? "s" : "g") + std::to_string(o[1].value) +
          " " + kAssignOps[o[2].value] + " " + FormatOperand(o[3], names);
    return true;
  }
  if (c.subOpcode == 1 && o[1].value <= 3 && o[3].value <= 2) {
    out = "if " + FormatOperand(o[0], names) + " " + kComparisons[o[1].value] + " " +
          FormatOperand(o[2], names) + " " + kActions[o[3].value] + " " + FormatOperand(o[4], names);
    return true;
  }
  return false;
}

std::string RecordName(char prefix, uint32_t id, int duplicate) {
  std::string name = prefix + std::to_string(id);
  if (duplicate > 1) name += "_" + std::to_string(duplicate);
  return name;
}

// An empty text marks a raw byte; a decoded command has at least its mnemonic there.
struct Item {
  uint32_t offset;
  uint32_t length;
  std::string text;
};

// Decodes the code into commands and raw runs. Raw runs are split into single
// bytes so that every raw byte is a place a label can stand.
std::vector<Item> DecodeAll(std::span<const uint8_t> code, const SymbolNames& names) {
  std::vector<Item> items;
  size_t pos = 0;
  while (pos < code.size()) {
    Command c;
    DecodeStatus st = DecodeCommand(code, pos, c);
    if (st == DecodeStatus::kOk) {
      items.push_back({uint32_t(pos), c.length, FormatCommand(c, names)});
      pos += c.length;
    } else {
      // How much becomes raw depends on the failure: the whole rest for a truncated command, the
      // group and sub-opcode bytes for an unknown sub-opcode, one byte for an unknown group. Each
      // case takes at least one byte, so the outer loop advances. A command cut off at 7 in 10
      // bytes of code gives three items, at 7, 8 and 9.
      size_t n = st == DecodeStatus::kTruncated ? code.size() - pos
                 : st == DecodeStatus::kUnknownSubOpcode ? 2 : 1;
      for (size_t i = 0; i < n; ++i, ++pos) items.push_back({uint32_t(pos), 1, ""});
    }
  }
  return items;
}

}  // namespace

std::string FormatStringLiteral(const std::string& s) {
  std::string out = "\"";
  std::string raw;
  auto flushRaw = [&] {
    if (raw.empty()) return;
    out += "{" + Hex({reinterpret_cast<const uint8_t*>(raw.data()), raw.size()}) + "}";
    raw.clear();
  };
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = size_t(cp932::CharLength(c));
    std::string utf8;
    // Control bytes, a lead byte whose second byte is missing and characters without an exact
    // round trip go to the raw group. The bytes 41 0a 42 print as "A{0a}B".
    if (c >= 0x20 && c != 0x7F && i + n <= s.size() && cp932::CharToUtf8Exact(s.substr(i, n), utf8)) {
      flushRaw();
      // The quote would end the literal and the brace would open a raw group, so both are doubled.
      if (utf8 == "\"") out += "\"\"";
      else if (utf8 == "{") out += "{{";
      else out += utf8;
      i += n;
    } else {
      // Just one byte is given up, so the next one gets its own chance to start a character.
      raw += s[i];
      ++i;
    }
  }
  flushRaw();
  return out + "\"";
}

std::string FormatRawBytes(std::span<const uint8_t> bytes) { return ".bytes " + Hex(bytes); }

std::string FormatCommand(const Command& c, const SymbolNames& names) {
  std::string sugar;
  if (FormatSugar(c, names, sugar)) return sugar;
  std::string s = c.info->mnemonic;
  for (size_t i = 0; i < c.operands.size(); ++i) {
    s += i ? ", " : " ";
    s += FormatOperand(c.operands[i], names);
  }
  return s;
}

std::string DisassembleCommandAt(std::span<const uint8_t> code, uint32_t offset, uint32_t* length) {
  Command c;
  DecodeStatus st = DecodeCommand(code, offset, c);
  if (st == DecodeStatus::kOk) {
    if (length) *length = c.length;
    return FormatCommand(c, SymbolNames{});
  }
  // An offset at or past the end leaves nothing to show: the count is 0 and the clamped start
  // below keeps subspan valid. A truncated command shows at most 16 bytes here, even if more
  // remain.
  size_t rest = offset < code.size() ? code.size() - offset : 0;
  size_t n = std::min<size_t>(rest, st == DecodeStatus::kUnknownSubOpcode ? 2
                                    : st == DecodeStatus::kUnknownGroup ? 1 : kBytesPerLine);
  if (length) *length = uint32_t(n);
  std::string text = FormatRawBytes(code.subspan(std::min<size_t>(offset, code.size()), n));
  if (st == DecodeStatus::kTruncated) text += " ; cut off by the end of the code";
  return text;
}

std::string Disassemble(std::span<const uint8_t> bytes, const DisassembleOptions& options) {
  std::string out = "; tavok script\n";
  ScriptFile file;
  if (!ParseScriptFile(bytes, file)) {
    // A header that describes no rebuildable layout: keep the whole file.
    out += "; the header does not describe a loadable layout; raw file follows\n";
    for (size_t i = 0; i < bytes.size(); i += kBytesPerLine) {
      out += ".file_bytes " + Hex(bytes.subspan(i, std::min(kBytesPerLine, bytes.size() - i))) + "\n";
    }
    // The loop prints nothing for empty input, so a bare directive stands for it.
    if (bytes.empty()) out += ".file_bytes\n";
    return out;
  }

  // Record names: L<id> / E<id>, with _2, _3... for repeated ids.
  std::map<int32_t, std::string> labelNames, entryNames;
  std::vector<std::string> labelRecordNames, entryRecordNames;
  auto nameRecords = [](char prefix, const std::vector<TableRecord>& records,
                        std::map<int32_t, std::string>& byId, std::vector<std::string>& names) {
    std::map<uint32_t, int> seen;
    for (const TableRecord& r : records) {
      names.push_back(RecordName(prefix, r.id, ++seen[r.id]));
      // emplace keeps the first name of a repeated id, so operands refer to L7 and not L7_2. The
      // cast matches the signed operand value used for the lookup.
      byId.emplace(int32_t(r.id), names.back());
    }
  };
  nameRecords('L', file.labels, labelNames, labelRecordNames);
  nameRecords('E', file.entries, entryNames, entryRecordNames);

  std::vector<Item> items = DecodeAll(file.code, {&labelNames, &entryNames});
  std::set<uint32_t> boundaries;
  for (const Item& it : items) boundaries.insert(it.offset);
  // The end of the code counts as a boundary too, so a record may point just behind the last item.
  boundaries.insert(uint32_t(file.code.size()));

  // Table declarations in their stored order; places that are no command
  // boundary are given as explicit offsets.
  std::multimap<uint32_t, std::string> placed;
  char buf[96];
  if (file.leading) {
    std::snprintf(buf, sizeof buf, ".header 0x%04x\n", file.leading);
    out += buf;
  }
  auto declare = [&](const char* directive, const std::vector<TableRecord>& records,
                     const std::vector<std::string>& names) {
    for (size_t i = 0; i < records.size(); ++i) {
      const TableRecord& r = records[i];
      out += std::string(directive) + " " + names[i] + " " + std::to_string(r.id);
      // With a six-byte command at 10, a record at 16 can be placed by name in the code, while one
      // at 12 falls inside the command and is written as "at 12".
      if (boundaries.count(r.offset)) {
        placed.emplace(r.offset, names[i]);
      } else {
        out += " at " + std::to_string(r.offset);
      }
      if (r.mark) out += " mark " + std::to_string(r.mark);
      out += "\n";
    }
  };
  declare(".label", file.labels, labelRecordNames);
  declare(".entry", file.entries, entryRecordNames);
  auto spare = [&](const char* directive, const std::vector<uint8_t>& b) {
    if (!b.empty()) out += std::string(directive) + " " + Hex(b) + "\n";
  };
  spare(".label_spare", file.labelSpare);
  spare(".entry_spare", file.entrySpare);
  for (size_t i = 0; i < file.gap.size(); i += kBytesPerLine) {
    out += ".gap " + Hex(std::span(file.gap).subspan(i, std::min(kBytesPerLine, file.gap.size() - i))) + "\n";
  }
  out += "\n";

  // Code: position names before the item they point at, raw bytes gathered
  // into lines until a name or a command interrupts them.
  std::set<std::string> printedNames;
  auto printNames = [&](uint32_t offset) {
    // Several records may share an offset. The multimap keeps them in insertion order, so labels
    // come before entries, each in table order.
    auto [a, b] = placed.equal_range(offset);
    for (auto it = a; it != b; ++it) {
      if (printedNames.insert(it->second).second) out += it->second + ":\n";
    }
  };
  std::vector<uint8_t> raw;
  uint32_t rawStart = 0;
  auto line = [&](const std::string& text, uint32_t offset) {
    out += "    " + text;
    if (options.offsets) {
      std::snprintf(buf, sizeof buf, "    ; @%06x", offset);
      out += buf;
    }
    out += "\n";
  };
  auto flushRaw = [&] {
    if (!raw.empty()) line(FormatRawBytes(raw), rawStart);
    raw.clear();
  };
  for (const Item& it : items) {
    // Pending bytes must go out before a name is printed, or they would land behind it and the
    // name would move to an earlier offset. A full line or a command ends the run as well.
    if (placed.count(it.offset) || raw.size() == kBytesPerLine || !it.text.empty()) flushRaw();
    printNames(it.offset);
    if (it.text.empty()) {
      // The offset comment of a raw line shows where its first byte stood.
      if (raw.empty()) rawStart = it.offset;
      raw.push_back(file.code[it.offset]);
    } else {
      line(it.text, it.offset);
    }
  }
  flushRaw();
  // No item starts at the end of the code, so names placed there need this extra call, after the
  // last raw bytes.
  printNames(uint32_t(file.code.size()));
  return out;
}

}  // namespace tavok::scriptasm
