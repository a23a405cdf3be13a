#pragma once
// Command rows: a command group's sub-opcodes with their mnemonic, operand
// signature and handler. Each group lists its rows once, in
// script/commands/<group>_commands.inc; the tools read the same file without
// the handlers. A handler reads its operands through an OperandCursor that
// follows the row's signature, so a handler cannot read a kind or a count
// the table does not say; operands after a failed check simply stay unread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/bytes.h"
#include "script/commands/operand_tags.h"
#include "script/operands.h"
#include "script/script_thread.h"

namespace tavok {

struct EngineContext;
struct ScriptThread;

class OperandCursor {
 public:
  OperandCursor(EngineContext& ctx, ScriptThread& t, const char* signature)
      : ctx_(ctx), t_(t), next_(signature) {}

  // Inline, with the common cases (a constant, a byte, an int wholly inside
  // the code) read on the spot: the VM reads every operand through these.
  int32_t Number() {  // 'n', 'l' or 'e': a 5-byte operand (an unknown tag: 1 byte)
    const char k = *next_;
    if (k == 'n' || k == 'l' || k == 'e') {
      ++next_;
    } else if (hookLabel_) {
      hookLabel_ = false;  // the label an 'h' kind byte brings
    } else {
      return Mismatch("n");
    }
    if (Within(5) && t_.Bytes()[t_.cursor] == commands::kTagConstant) return TakeI32(1, 5);
    return ReadOperand(t_, ctx_);
  }
  uint8_t Byte() {  // 'b', or the kind byte of 'h'
    const char k = *next_;
    if (k != 'b' && k != 'h') return uint8_t(Mismatch("b"));
    ++next_;
    hookLabel_ = k == 'h';
    return Within(1) ? t_.Bytes()[t_.cursor++] : ReadByte(t_);
  }
  int32_t Int() {  // 'i'
    if (*next_ != 'i') return Mismatch("i");
    ++next_;
    return Within(4) ? TakeI32(0, 4) : ReadInt(t_);
  }
  std::string String(size_t maxBytes);    // 's': at most maxBytes bytes kept
  void String(char* dest, size_t size);  // 's': cut to size-1 bytes and terminated
  template <size_t N>
  void String(std::array<char, N>& dest) { String(dest.data(), N); }

  // Reads whatever the signature still lists (a command that is not built
  // yet still steps over its operands exactly).
  void SkipRest();

  // A read passed the end of the code: the handler must not act.
  bool Overran() const { return t_.Overran(); }
  // Every letter of the signature has been read.
  bool Done() const { return *next_ == '\0'; }
  const char* Rest() const { return next_; }

 private:
  bool Within(uint32_t n) const { return t_.cursor <= t_.codeSize && t_.codeSize - t_.cursor >= n; }
  int32_t TakeI32(uint32_t skip, uint32_t length) {
    const int32_t v = LoadI32(t_.Bytes() + t_.cursor + skip);
    t_.cursor += length;
    return v;
  }
  bool Take(const char* kinds);
  int32_t Mismatch(const char* wanted);  // stops the thread; 0

  EngineContext& ctx_;
  ScriptThread& t_;
  const char* next_;
  bool hookLabel_ = false;  // after an 'h' kind byte: one label may follow
};

// One command being run.
struct CommandCall {
  EngineContext& ctx;
  ScriptThread& t;
  int slot;  // 0, or 1..8 for a parallel slot
  int sub;
  OperandCursor in;
};

using CommandHandler = int (*)(CommandCall&);  // nonzero: done; 0 stops the thread

struct CommandRow {
  uint8_t sub;
  const char* mnemonic;
  const char* signature;
  CommandHandler handler;
};

// A group's rows by sub-opcode.
struct CommandRowIndex {
  std::array<const CommandRow*, 256> bySub{};
};

constexpr CommandRowIndex IndexRows(std::span<const CommandRow> rows) {
  CommandRowIndex index;
  for (const CommandRow& row : rows) index.bySub[row.sub] = &row;
  return index;
}

// Reads the sub-opcode (the group byte is already consumed), then runs its
// row's handler with a cursor over the row's signature; `handlers`, when
// given, replaces the rows' handlers by sub-opcode (a null entry: undefined).
// An undefined sub-opcode fails; so does a handler that reports success with
// operands of its signature left unread, since the next command would start
// inside them.
// Inline: every command of a turn passes here.
inline int RunCommandRow(EngineContext& ctx, ScriptThread& t, int slot, const CommandRowIndex& rows,
                         const char* group, const std::array<CommandHandler, 256>* handlers = nullptr);

namespace command_rows_detail {
int Undefined(const ScriptThread& t, uint32_t start, const char* group, int sub);
int LeftUnread(const ScriptThread& t, uint32_t start, const CommandRow& row, const OperandCursor& in);
}  // namespace command_rows_detail

inline int RunCommandRow(EngineContext& ctx, ScriptThread& t, int slot, const CommandRowIndex& rows,
                         const char* group, const std::array<CommandHandler, 256>* handlers) {
  const uint32_t start = t.cursor;
  if (start >= t.codeSize) return ReadByte(t), 0;  // cut off before the sub-opcode
  const int sub = t.Bytes()[t.cursor++];
  const CommandRow* row = rows.bySub[size_t(sub)];
  const CommandHandler handler = !row ? nullptr : handlers ? (*handlers)[size_t(sub)] : row->handler;
  if (!handler) return command_rows_detail::Undefined(t, start, group, sub);
  CommandCall call{ctx, t, slot, sub, OperandCursor(ctx, t, row->signature)};
  const int result = handler(call);
  if (result && !call.in.Done() && !t.Overran()) return command_rows_detail::LeftUnread(t, start, *row, call.in);
  return result;
}

}  // namespace tavok
