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
#include <type_traits>
#include <utility>

#include "common/bytes.h"
#include "script/command_cost.h"
#include "script/command_groups.h"
#include "script/commands/command_table.h"
#include "script/commands/operand_tags.h"
#include "script/operands.h"
#include "script/script_thread.h"

namespace tavok {

struct EngineContext;
struct ScriptThread;

// A row's signature resolved once, when its group's index is built: each
// letter becomes a three-bit operand class, the first letter in the lowest
// bits, so a read checks its kind with one compare and moves on with a shift.
namespace signature_classes {
inline constexpr uint64_t kEnd = 0;
inline constexpr uint64_t kNumber = 1;     // 'n', 'l', 'e': a 5-byte operand
inline constexpr uint64_t kByte = 2;       // 'b'
inline constexpr uint64_t kHookLabel = 3;  // after an 'h' kind byte: a label that may follow
inline constexpr uint64_t kInt = 4;        // 'i'
inline constexpr uint64_t kString = 5;     // 's'
inline constexpr uint64_t kHookKind = 6;   // 'h'
inline constexpr uint64_t kUnknown = 7;    // a letter no read takes
inline constexpr uint64_t kMask = 7;
inline constexpr int kBits = 3;
inline constexpr int kMaxLetters = 21;
}  // namespace signature_classes

constexpr uint64_t SignatureClass(char letter) {
  using namespace signature_classes;
  switch (letter) {
    case 'n': case 'l': case 'e': return kNumber;
    case 'b': return kByte;
    case 'h': return kHookKind;
    case 'i': return kInt;
    case 's': return kString;
    default: return kUnknown;
  }
}

// The classes of a signature. A signature longer than the 21 letters that
// fit ends in an unknown class, so a handler reading that far stops its
// thread rather than run on (the longest row has 8).
constexpr uint64_t PackSignature(const char* signature) {
  using namespace signature_classes;
  uint64_t packed = 0;
  for (int i = 0; signature[i] != '\0'; ++i) {
    if (i == kMaxLetters) return packed | kUnknown << (kBits * (kMaxLetters - 1));
    packed |= SignatureClass(signature[i]) << (kBits * i);
  }
  return packed;
}

// The letters of a batched read, given as a string literal: Read<"bibn">().
template <size_t N>
struct OperandKinds {
  static constexpr size_t kCount = N - 1;
  char letters[N] = {};
  constexpr OperandKinds(const char (&text)[N]) {
    for (size_t i = 0; i < N; ++i) letters[i] = text[i];
  }
  constexpr bool NumbersOnly() const {
    for (size_t i = 0; i < kCount; ++i) {
      const uint64_t c = SignatureClass(letters[i]);
      if (c != signature_classes::kNumber && c != signature_classes::kByte && c != signature_classes::kInt)
        return false;
    }
    return true;
  }
};

struct CommandRow;

class OperandCursor {
 public:
  // `bytes` is t.Bytes(), which the runner has at hand.
  OperandCursor(EngineContext& ctx, ScriptThread& t, const uint8_t* bytes, const CommandRow& row, uint64_t classes)
      : ctx_(ctx), t_(t), bytes_(bytes), size_(t.codeSize), classes_(classes), row_(row) {}

  // Inline, with the common cases (a constant, a byte, an int wholly inside
  // the code) read on the spot: the VM reads every operand through these.
  // The code is the one the command began in: a handler reads its operands
  // before it acts (an action may load another script into its thread).
  int32_t Number() {  // 'n', 'l' or 'e': a 5-byte operand (an unknown tag: 1 byte)
    return Take(signature_classes::kNumber) ? NumberUnchecked() : 0;
  }
  uint8_t Byte() {  // 'b', or the kind byte of 'h'
    return Take(signature_classes::kByte) ? ByteUnchecked() : 0;
  }
  int32_t Int() {  // 'i'
    return Take(signature_classes::kInt) ? IntUnchecked() : 0;
  }

  // Several numbers, bytes and ints in a row ("bibn"), read in order as the
  // single reads would, with one kind check for all of them when they are
  // what the signature lists next (the hot commands read this way).
  template <OperandKinds kKinds>
  std::array<int32_t, kKinds.kCount> Read() {
    static_assert(kKinds.kCount > 0 && kKinds.kCount <= signature_classes::kMaxLetters && kKinds.NumbersOnly(),
                  "Read takes up to 21 of 'n', 'l', 'e', 'b' and 'i'");
    constexpr int width = signature_classes::kBits * int(kKinds.kCount);
    constexpr uint64_t mask = (uint64_t(1) << width) - 1;
    constexpr auto indices = std::make_index_sequence<kKinds.kCount>();
    if ((classes_ & mask) != PackSignature(kKinds.letters)) return ReadEach<kKinds>(indices);
    classes_ >>= width;
    return ReadEachUnchecked<kKinds>(indices);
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
  // Every letter of the signature has been read (a hook label that did not
  // follow its kind byte is not missing). Inline: the runner asks it after
  // every command.
  bool Done() const { return classes_ == 0 || classes_ == signature_classes::kHookLabel; }
  // The letters not read yet.
  const char* Rest() const;
  const CommandRow& Row() const { return row_; }

 private:
  bool Within(uint32_t at, uint32_t n) const { return at + uint64_t(n) <= size_; }
  int32_t NumberUnchecked() {
    const uint32_t at = t_.cursor;
    if (Within(at, 5) && bytes_[at] == commands::kTagConstant) {
      t_.cursor = at + 5;
      return LoadI32(bytes_ + at + 1);
    }
    return ReadOperand(t_, ctx_);
  }
  uint8_t ByteUnchecked() {
    const uint32_t at = t_.cursor;
    if (!Within(at, 1)) return ReadByte(t_);
    t_.cursor = at + 1;
    return bytes_[at];
  }
  int32_t IntUnchecked() {
    const uint32_t at = t_.cursor;
    if (!Within(at, 4)) return ReadInt(t_);
    t_.cursor = at + 4;
    return LoadI32(bytes_ + at);
  }
  template <char kLetter>
  int32_t ReadUnchecked() {
    if constexpr (kLetter == 'b') return ByteUnchecked();
    else if constexpr (kLetter == 'i') return IntUnchecked();
    else return NumberUnchecked();
  }
  template <char kLetter>
  int32_t ReadChecked() {
    if constexpr (kLetter == 'b') return Byte();
    else if constexpr (kLetter == 'i') return Int();
    else return Number();
  }
  // Braced initialisers run left to right: the operands are read in order.
  template <OperandKinds kKinds, size_t... I>
  std::array<int32_t, kKinds.kCount> ReadEachUnchecked(std::index_sequence<I...>) {
    return {ReadUnchecked<kKinds.letters[I]>()...};
  }
  template <OperandKinds kKinds, size_t... I>
  std::array<int32_t, kKinds.kCount> ReadEach(std::index_sequence<I...>) {
    return {ReadChecked<kKinds.letters[I]>()...};
  }
  bool Take(uint64_t wanted) {
    if ((classes_ & signature_classes::kMask) != wanted) return TakeOther(wanted);
    classes_ >>= signature_classes::kBits;
    return true;
  }
  // A read whose kind is not the next class: the label an 'h' kind byte
  // brings (or steps past when it is not there), an 'h' kind byte read as a
  // byte, or a mismatch, which stops the thread; false then.
  bool TakeOther(uint64_t wanted);

  EngineContext& ctx_;
  ScriptThread& t_;
  // t_'s code and its size when the command began. The size is 64 bits wide
  // so that storing the thread's 32-bit cursor cannot alias it and the
  // compiler keeps the cursor's fields in registers across a handler's reads.
  const uint8_t* bytes_;
  uint64_t size_;
  uint64_t classes_;  // what is left of the row's packed signature
  const CommandRow& row_;
};

// One command being run.
struct CommandCall {
  EngineContext& ctx;
  ScriptThread& t;
  int slot;  // 0, or 1..8 for a parallel slot
  int sub;
  OperandCursor in;
};

// A handler that touches one subsystem's state alone takes that state
// instead of the whole context, as PollInput takes the input record:
//   int Trigger(StateCall<HookState>& c)    (c.state, c.t, c.slot, c.sub, c.in)
// Its group's rows bind it with BindHandler<&HooksOf, &Trigger>(), where
// HooksOf(EngineContext&) says where that state lives. A handler that needs
// more of the engine takes the whole CommandCall and binds the same way.
template <typename State>
struct StateCall {
  State& state;
  ScriptThread& t;
  int slot;
  int sub;
  OperandCursor& in;
};

// A handler that touches several subsystems takes a view instead: a small
// record of references to exactly the state it reads and writes (and a
// ServiceLink for calls upward), which its selector builds by value:
//   LayerView LayerViewOf(EngineContext&);  int Move(ViewCall<LayerView>& c)
template <typename View>
struct ViewCall {
  View state;
  ScriptThread& t;
  int slot;
  int sub;
  OperandCursor& in;
};

template <auto kSelect, auto kHandler>
int CallWithState(CommandCall& c) {
  using Selected = decltype(kSelect(c.ctx));
  if constexpr (std::is_reference_v<Selected>) {
    StateCall<std::remove_reference_t<Selected>> call{kSelect(c.ctx), c.t, c.slot, c.sub, c.in};
    return kHandler(call);
  } else {
    ViewCall<Selected> call{kSelect(c.ctx), c.t, c.slot, c.sub, c.in};
    return kHandler(call);
  }
}

template <auto kSelect, auto kHandler>
constexpr CommandHandler BindHandler() {
  if constexpr (std::is_convertible_v<decltype(kHandler), CommandHandler>) {
    return kHandler;
  } else {
    return &CallWithState<kSelect, kHandler>;
  }
}

struct CommandRow {
  uint8_t sub;
  const char* mnemonic;
  const char* signature;
  CommandHandler handler;
};

// A group's rows by sub-opcode, each with its signature packed and what it
// costs the turn, and their handlers, so the dispatcher finds all it needs
// for a command in two places.
struct CommandRowIndex {
  struct Entry {
    const CommandRow* row = nullptr;  // null: no such command
    uint64_t classes = 0;
    uint32_t cost = 1;
  };
  int group = -1;  // the group byte the costs are for
  std::array<Entry, 256> bySub{};
  CommandHandlerTable handlers{};
};

constexpr CommandRowIndex IndexRows(std::span<const CommandRow> rows, int group) {
  CommandRowIndex index;
  index.group = group;
  for (int s = 0; s < 256; ++s) index.bySub[size_t(s)].cost = CommandCost(uint8_t(group), uint8_t(s));
  for (const CommandRow& row : rows) {
    index.bySub[row.sub].row = &row;
    index.bySub[row.sub].classes = PackSignature(row.signature);
    index.handlers[row.sub] = row.handler;
  }
  return index;
}

// Reads the sub-opcode (the group byte is already consumed), then runs its
// row's handler with a cursor over the row's signature; `handlers`, when
// given, replaces the rows' handlers by sub-opcode (a null entry: undefined).
// An undefined sub-opcode fails; so does a handler that reports success with
// operands of its signature left unread, since the next command would start
// inside them.
inline int RunCommandRow(EngineContext& ctx, ScriptThread& t, int slot, const CommandRowIndex& rows,
                         const char* group, const CommandHandlerTable* handlers = nullptr);

// The same once the sub-opcode at `start` (inside t's code `bytes`) is read
// and looked up: the dispatcher, which reads it for the turn's budget, runs
// a row group's command this way. Inline: every command of a turn passes
// here.
[[gnu::always_inline]] inline int RunCommandEntry(EngineContext& ctx, ScriptThread& t, int slot,
                                                  const CommandRowIndex::Entry& entry, CommandHandler handler,
                                                  int sub, const uint8_t* bytes, uint32_t start, const char* group);

// A command group all of whose commands are rows, installed with
// InstallCommandRows. While `entry` is the group's installed handler the
// dispatcher runs the rows itself rather than call `entry` to read the
// sub-opcode again; a handler installed over it (a test's or the fuzzer's
// wrapper) is called like any other.
struct ScriptState;
struct CommandRowGroup {
  GroupHandler entry;  // RunCommandRows over this group
  const CommandRowIndex* index;
  const char* name;  // for the log: "flow", "layer"...
  // Handlers kept in the script state that replace the rows' (the flow
  // commands other subsystems build); null: the rows' own.
  CommandHandlerTable ScriptState::* handlers = nullptr;
};

// `group`'s entry: RunCommandRow over its index with its name and handlers.
int RunCommandRows(EngineContext& ctx, ScriptThread& t, int slot, const CommandRowGroup& group);

namespace command_rows_detail {
int Undefined(const ScriptThread& t, uint32_t start, const char* group, int sub);
int LeftUnread(const ScriptThread& t, uint32_t start, const OperandCursor& in);
}  // namespace command_rows_detail

inline int RunCommandRow(EngineContext& ctx, ScriptThread& t, int slot, const CommandRowIndex& rows,
                         const char* group, const CommandHandlerTable* handlers) {
  const uint32_t start = t.cursor;
  if (start >= t.codeSize) return ReadByte(t), 0;  // cut off before the sub-opcode
  const uint8_t* bytes = t.Bytes();
  const int sub = bytes[start];
  return RunCommandEntry(ctx, t, slot, rows.bySub[size_t(sub)], (handlers ? *handlers : rows.handlers)[size_t(sub)],
                         sub, bytes, start, group);
}

inline int RunCommandEntry(EngineContext& ctx, ScriptThread& t, int slot, const CommandRowIndex::Entry& entry,
                           CommandHandler handler, int sub, const uint8_t* bytes, uint32_t start,
                           const char* group) {
  t.cursor = start + 1;
  // A handler put in for a sub-opcode without a row has no signature to read by.
  if (!handler || !entry.row) return command_rows_detail::Undefined(t, start, group, sub);
  CommandCall call{ctx, t, slot, sub, OperandCursor(ctx, t, bytes, *entry.row, entry.classes)};
  const int result = handler(call);
  if (result && !call.in.Done() && !t.Overran()) return command_rows_detail::LeftUnread(t, start, call.in);
  return result;
}

}  // namespace tavok
