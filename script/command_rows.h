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

namespace tavok {

struct EngineContext;
struct ScriptThread;

class OperandCursor {
 public:
  OperandCursor(EngineContext& ctx, ScriptThread& t, const char* signature)
      : ctx_(ctx), t_(t), next_(signature) {}

  int32_t Number();  // 'n', 'l' or 'e': a 5-byte operand (an unknown tag: 1 byte)
  uint8_t Byte();    // 'b', or the kind byte of 'h'
  int32_t Int();     // 'i'
  std::string String(size_t maxBytes);    // 's': at most maxBytes bytes kept
  void String(char* dest, size_t size);  // 's': cut to size-1 bytes and terminated
  template <size_t N>
  void String(std::array<char, N>& dest) { String(dest.data(), N); }

  // Reads whatever the signature still lists (a command that is not built
  // yet still steps over its operands exactly).
  void SkipRest();

  // A read passed the end of the code: the handler must not act.
  bool Overran() const;
  // Every letter of the signature has been read.
  bool Done() const { return *next_ == '\0'; }
  const char* Rest() const { return next_; }

 private:
  bool Take(const char* kinds);

  EngineContext& ctx_;
  ScriptThread& t_;
  const char* next_;
};

// One command being run.
struct CommandCall {
  EngineContext& ctx;
  ScriptThread& t;
  int slot;  // 0, or 1..8 for a parallel slot
  int sub;
  OperandCursor& in;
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
int RunCommandRow(EngineContext& ctx, ScriptThread& t, int slot, const CommandRowIndex& rows, const char* group,
                  const std::array<CommandHandler, 256>* handlers = nullptr);

}  // namespace tavok
