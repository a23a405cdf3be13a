/*
 * Translates one script command between its bytes and a Command, with the operand letters of the
 * command table as the layout. DecodeCommand finds the table entry from group and sub-opcode, then
 * walks its letters and appends operands. EncodeCommand goes by each operand's own kind and does
 * not consult the table, so the list it gets must already have the decoded shape.
 */
#include "script/asm/command_codec.h"

#include "common/bytes.h"
#include "script/commands/operand_tags.h"

namespace tavok::scriptasm {
namespace {

// Reads a numeric operand; an unknown tag is one byte.
bool ReadNumeric(ByteReader& r, char kind, Operand& op) {
  op.kind = kind;
  if (!r.U8(op.tag)) return false;
  if (!commands::IsKnownOperandTag(op.tag)) return true;
  return r.I32(op.value);
}

}  // namespace

DecodeStatus DecodeCommand(std::span<const uint8_t> code, size_t offset, Command& out) {
  out = Command{};
  if (offset >= code.size()) return DecodeStatus::kTruncated;
  ByteReader r(code.subspan(offset));
  r.U8(out.group);
  if (out.group >= commands::kGroupCount) return DecodeStatus::kUnknownGroup;
  if (!r.U8(out.subOpcode)) return DecodeStatus::kTruncated;
  out.info = commands::FindCommand(out.group, out.subOpcode);
  if (!out.info) return DecodeStatus::kUnknownSubOpcode;
  for (const char* k = out.info->operands; *k; ++k) {
    Operand op;
    bool ok = true;
    switch (*k) {
      case 'n': case 'l': case 'e':
        ok = ReadNumeric(r, *k, op);
        break;
      case 'b': case 'h': {
        uint8_t b = 0;
        ok = r.U8(b);
        op.kind = 'b';
        op.value = b;
        // A byte of 0 to 4 is followed by a numeric operand, so one letter gives two list entries:
        // 02, a known tag and four value bytes become 'b' then 'l', while 05 gives just the 'b'.
        if (ok && *k == 'h' && b <= 4) {
          out.operands.push_back(op);
          op = Operand{};
          ok = ReadNumeric(r, 'l', op);
        }
        break;
      }
      case 'i':
        op.kind = 'i';
        ok = r.I32(op.value);
        break;
      case 's': {
        uint32_t n = 0;
        op.kind = 's';
        // The length is checked against what is left before the resize, so a corrupt count cannot
        // ask for a huge buffer.
        ok = r.U32(n) && n <= r.Remaining();
        if (ok) {
          op.text.resize(n);
          r.Bytes(op.text.data(), n);
        }
        break;
      }
    }
    if (!ok) return DecodeStatus::kTruncated;
    out.operands.push_back(std::move(op));
  }
  out.length = uint32_t(r.Offset());
  return DecodeStatus::kOk;
}

size_t OperandByteSize(const Operand& op) {
  switch (op.kind) {
    case 'b': return 1;
    case 'i': return 4;
    case 's': return 4 + op.text.size();
    default: return size_t(commands::OperandSize(op.tag));
  }
}

void EncodeCommand(const Command& command, std::vector<uint8_t>& out) {
  ByteWriter w;
  w.U8(command.group);
  w.U8(command.subOpcode);
  for (const Operand& op : command.operands) {
    switch (op.kind) {
      case 'b': w.U8(uint8_t(op.value)); break;
      case 'i': w.I32(op.value); break;
      case 's':
        w.U32(uint32_t(op.text.size()));
        w.Bytes(op.text.data(), op.text.size());
        break;
      default:
        w.U8(op.tag);
        // Mirrors ReadNumeric: an unknown tag has no value bytes to write.
        if (commands::IsKnownOperandTag(op.tag)) w.I32(op.value);
        break;
    }
  }
  out.insert(out.end(), w.Data().begin(), w.Data().end());
}

}  // namespace tavok::scriptasm
