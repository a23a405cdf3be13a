// Command rows: the cursor follows the row's signature, and the runner holds
// a handler to it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/log.h"
#include "script/command_checks.h"
#include "script/command_rows.h"
#include "script/dispatcher.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

int32_t gNumber = 0;
std::string gText;
int gSlot = -1;

int ReadsAll(CommandCall& c) {
  gSlot = c.slot;
  const int flag = c.in.Byte();
  gNumber = c.in.Number();
  gText = c.in.String(63);
  return c.in.Overran() ? 0 : flag;
}
int ReadsTooLittle(CommandCall& c) {
  c.in.Byte();
  return 1;
}
int ReadsTheWrongKind(CommandCall& c) {
  gNumber = c.in.Number();  // the row begins with a byte
  return c.in.Overran() ? 0 : 1;
}
int SkipsAll(CommandCall& c) {
  c.in.SkipRest();
  return c.in.Overran() ? 0 : 1;
}

constexpr CommandRow kRows[] = {
    {1, "t.all", "bns", &ReadsAll},
    {2, "t.little", "bns", &ReadsTooLittle},
    {3, "t.kind", "bns", &ReadsTheWrongKind},
    {4, "t.skip", "bns", &SkipsAll},
};
constexpr CommandRowIndex kIndex = IndexRows(kRows, 2);

struct Ran {
  int result;
  uint32_t cursor;
};

Ran RunOne(VmContext& vm, ScriptBuilder& b) {
  ScriptThread& t = vm.T(0);
  EXPECT_TRUE(vm.Load(b, t));
  t.cursor = 1;  // past the group byte, as the dispatcher leaves it
  const int result = RunCommandRow(*vm, t, 0, kIndex, "test");
  return {result, t.cursor};
}

TEST(CommandRows, TheCursorFollowsTheSignatureAndTheRunnerHoldsHandlersToIt) {
  struct Case {
    uint8_t sub;
    uint8_t flag;
    int result;
    bool readToEnd;  // the cursor stands after the whole command
  } cases[] = {
      {1, 1, 1, true},   // every operand read: runs
      {1, 0, 0, true},   // the handler itself fails after reading everything
      {2, 1, 0, false},  // success with operands unread: refused
      {3, 1, 0, false},  // a number read where the row has a byte: stopped
      {4, 1, 1, true},   // skipping the rest reads it all exactly
      {9, 1, 0, false},  // no row for the sub-opcode
  };
  for (const Case& c : cases) {
    gNumber = 0;
    gText.clear();
    VmContext vm;
    ScriptBuilder b;
    b.Op(7, c.sub).Byte(c.flag).Const(42).Str("abc");
    const uint32_t end = b.Here();
    b.End();
    const Ran r = RunOne(vm, b);
    EXPECT_EQ(r.result, c.result) << int(c.sub);
    if (c.readToEnd) {
      EXPECT_EQ(r.cursor, end) << int(c.sub);
    } else {
      EXPECT_NE(r.cursor, end) << int(c.sub);
    }
    if (c.sub == 1) {
      EXPECT_EQ(gNumber, 42);
      EXPECT_EQ(gText, "abc");
    }
  }
}

// Operands after a failed check stay unread, exactly where the handler stopped.
TEST(CommandRows, AHandlerThatStopsEarlyLeavesTheRestUnread) {
  VmContext vm;
  ScriptBuilder b;
  b.Op(7, 3).Byte(1);
  const uint32_t afterByte = b.Here();
  b.Const(5).Str("x");
  ScriptThread& t = vm.T(0);
  ASSERT_TRUE(vm.Load(b, t));
  t.cursor = 1;
  static constexpr CommandRow rows[] = {{3, "t.stop", "bns", [](CommandCall& c) { return c.in.Byte() ? 0 : 1; }}};
  static constexpr CommandRowIndex index = IndexRows(rows, 2);
  EXPECT_EQ(RunCommandRow(*vm, t, 0, index, "test"), 0);
  EXPECT_EQ(t.cursor, afterByte);
}

// The batched read takes the same operands as single reads and checks their
// kinds as one; a batch the row does not list stops at the first wrong read.
int32_t gValues[4] = {};
int ReadsABatch(CommandCall& c) {
  const auto [flag, word, number, label] = c.in.Read<"binl">();
  gValues[0] = flag, gValues[1] = word, gValues[2] = number, gValues[3] = label;
  return c.in.Overran() ? 0 : 1;
}
int ReadsABatchOutOfOrder(CommandCall& c) {
  const auto [word, flag] = c.in.Read<"ib">();  // the row begins with a byte
  gValues[0] = word, gValues[1] = flag;
  return c.in.Overran() ? 0 : 1;
}
// Hook kinds: kinds 0..4 bring a label after them, the others do not.
int ReadsAHookKind(CommandCall& c) {
  const int32_t layer = c.in.Number();
  const int kind = c.in.Byte();
  if (c.in.Overran()) return 0;
  gValues[0] = layer, gValues[1] = kind, gValues[2] = 0;
  if (kind <= 4) gValues[2] = c.in.Number();
  return c.in.Overran() ? 0 : 1;
}
int ReadsAHookKindAsANumber(CommandCall& c) {
  c.in.Number();
  c.in.Number();  // the kind byte is a byte
  return c.in.Overran() ? 0 : 1;
}

constexpr CommandRow kMoreRows[] = {
    {1, "t.batch", "binl", &ReadsABatch},
    {2, "t.batch_order", "binl", &ReadsABatchOutOfOrder},
    {3, "t.hook", "nh", &ReadsAHookKind},
    {4, "t.hook_skip", "nh", &SkipsAll},
    {5, "t.hook_number", "nh", &ReadsAHookKindAsANumber},
};
constexpr CommandRowIndex kMoreIndex = IndexRows(kMoreRows, 2);

TEST(CommandRows, BatchedReadsAndHookKindsFollowTheSignature) {
  struct Case {
    const char* name;
    uint8_t sub;
    void (*write)(ScriptBuilder&);
    int result;
    bool readToEnd;
    std::array<int32_t, 3> values;  // the first three values the handler kept
  } cases[] = {
      {"batch", 1, [](ScriptBuilder& b) { b.Byte(7).Int(-2).Const(300).Const(9); }, 1, true, {7, -2, 300}},
      {"batch cut off", 1, [](ScriptBuilder& b) { b.Byte(7).Int(-2); }, 0, false, {7, -2, 0}},
      {"batch in the wrong order", 2, [](ScriptBuilder& b) { b.Byte(7).Int(-2).Const(300).Const(9); }, 0, false,
       {0, 0, 0}},
      {"hook kind with its label", 3, [](ScriptBuilder& b) { b.Const(12).Byte(2).Const(40); }, 1, true, {12, 2, 40}},
      {"hook kind without a label", 3, [](ScriptBuilder& b) { b.Const(12).Byte(5); }, 1, true, {12, 5, 0}},
      {"hook kind skipped with its label", 4, [](ScriptBuilder& b) { b.Const(12).Byte(0).Const(40); }, 1, true,
       {0, 0, 0}},
      {"hook kind skipped without one", 4, [](ScriptBuilder& b) { b.Const(12).Byte(9); }, 1, true, {0, 0, 0}},
      {"hook kind read as a number", 5, [](ScriptBuilder& b) { b.Const(12).Byte(2).Const(40); }, 0, false,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (int32_t& v : gValues) v = 0;
    VmContext vm;
    ScriptBuilder b;
    b.Op(7, c.sub);
    c.write(b);
    const uint32_t end = b.Here();
    b.End();
    ScriptThread& t = vm.T(0);
    ASSERT_TRUE(vm.Load(b, t)) << c.name;
    t.cursor = 1;
    EXPECT_EQ(RunCommandRow(*vm, t, 0, kMoreIndex, "test"), c.result) << c.name;
    if (c.readToEnd) {
      EXPECT_EQ(t.cursor, end) << c.name;
    } else {
      EXPECT_NE(t.cursor, end) << c.name;
    }
    EXPECT_EQ((std::array<int32_t, 3>{gValues[0], gValues[1], gValues[2]}), c.values) << c.name;
  }
}

// Long signatures: every letter packs, and one past what fits cannot be read.
TEST(CommandRows, SignaturesPackLetterByLetter) {
  using namespace signature_classes;
  EXPECT_EQ(PackSignature(""), 0u);
  EXPECT_EQ(PackSignature("nle"), kNumber | kNumber << 3 | kNumber << 6);
  EXPECT_EQ(PackSignature("bihs"), kByte | kInt << 3 | kHookKind << 6 | kString << 9);
  EXPECT_EQ(PackSignature("nx") >> 3, kUnknown);
  const std::string fits(kMaxLetters, 'b');
  EXPECT_EQ(PackSignature(fits.c_str()) >> (kBits * (kMaxLetters - 1)), kByte);
  const std::string tooLong(kMaxLetters + 1, 'b');
  EXPECT_EQ(PackSignature(tooLong.c_str()) >> (kBits * (kMaxLetters - 1)), kUnknown);
}

// A row group installed with InstallCommandRows is run by the dispatcher
// itself; a handler installed over it is called instead. Both ways must run
// a command alike: the same result, cursor, log lines and slot number.
int RunTestRows(EngineContext& ctx, ScriptThread& t, int slot);
const CommandRowGroup kTestRows{&RunTestRows, &kIndex, "test"};
int RunTestRows(EngineContext& ctx, ScriptThread& t, int slot) { return RunCommandRows(ctx, t, slot, kTestRows); }
int gEntryCalls = 0;
int CountedEntry(EngineContext& ctx, ScriptThread& t, int slot) {
  ++gEntryCalls;
  return RunTestRows(ctx, t, slot);
}

TEST(CommandRows, TheDispatcherRunsARowGroupAsItsEntryWould) {
  struct Outcome {
    int32_t running;
    uint32_t cursor;
    int32_t after;  // the variable the command after it sets
    int slot;
    std::vector<std::string> lines;
    bool operator==(const Outcome&) const = default;
  };
  struct Case {
    const char* name;
    void (*write)(ScriptBuilder&);
    bool runs;  // the command after it runs
  } cases[] = {
      {"every operand read", [](ScriptBuilder& b) { b.Op(2, 1).Byte(1).Const(42).Str("abc"); }, true},
      {"operands left unread", [](ScriptBuilder& b) { b.Op(2, 2).Byte(1).Const(42).Str("abc"); }, false},
      {"the wrong kind read", [](ScriptBuilder& b) { b.Op(2, 3).Byte(1).Const(42).Str("abc"); }, false},
      {"no row", [](ScriptBuilder& b) { b.Op(2, 9).Byte(1).Const(42).Str("abc"); }, false},
      {"cut off", [](ScriptBuilder& b) { b.Op(2, 1).Byte(1).Const(42); }, false},
      {"cut off before the sub-opcode", [](ScriptBuilder& b) { b.Byte(2); }, false},
  };
  {
    VmContext vm;
    EXPECT_FALSE(InstallCommandRows(*vm, 3, kTestRows)) << "indexed with group 2's costs";
    EXPECT_FALSE(InstallCommandRows(*vm, 7, kTestRows));
    EXPECT_EQ(vm->script.groupRows[3].group, nullptr);
  }
  const log::Level saved = log::GetLevel();
  log::SetLevel(log::Level::Debug);
  std::vector<std::string> lines;
  log::SetSink([&lines](log::Level, const std::string& line) { lines.push_back(line); });
  for (const Case& c : cases) {
    Outcome outcomes[2];
    for (int wrapped = 0; wrapped < 2; ++wrapped) {
      VmContext vm;
      ASSERT_TRUE(InstallCommandRows(*vm, 2, kTestRows));
      if (wrapped) InstallGroupHandler(*vm, 2, &CountedEntry);
      ScriptBuilder b;
      c.write(b);
      if (c.runs) b.Set(1, 1, 7).End();
      ASSERT_TRUE(vm.Load(b, 0)) << c.name;
      gEntryCalls = 0;
      gSlot = -1;
      lines.clear();
      RunThread(*vm, vm.T(0), 5);
      outcomes[wrapped] = {vm.T(0).running, vm.T(0).cursor, vm.Var(1), gSlot, lines};
      EXPECT_EQ(gEntryCalls, wrapped) << c.name << (wrapped ? ": the handler over the rows" : ": the rows");
    }
    EXPECT_EQ(outcomes[0], outcomes[1]) << c.name;
    EXPECT_EQ(outcomes[0].running, 0) << c.name;
    EXPECT_EQ(outcomes[0].after, c.runs ? 7 : 0) << c.name;
    if (c.runs) {
      EXPECT_EQ(outcomes[0].slot, 5) << c.name;
    } else {
      EXPECT_FALSE(outcomes[0].lines.empty()) << c.name << ": a stop leaves a line";
    }
  }
  log::SetSink({});
  log::SetLevel(saved);
}

// Every group refuses an operand the same way: one line naming the thread,
// the offset, the command and the value, at the group's level, and 0.
TEST(CommandRows, RefusalsSayWhichCommandRefusedWhat) {
  const log::Level saved = log::GetLevel();
  std::vector<std::pair<log::Level, std::string>> lines;
  log::SetSink([&lines](log::Level level, const std::string& line) { lines.emplace_back(level, line); });
  ScriptThread t;
  t.traceName = "T7";
  t.cursor = 0x1234;
  struct Case {
    log::Level shown;  // the log level set
    CommandRefusal refusal;
    bool withSub;
    const char* line;  // null: nothing written
  } cases[] = {
      {log::Level::Debug, {"vm", "configuration"}, true,
       "tavok: debug vm: T7 @001234: configuration 14: colour outside 1..32 (40)"},
      {log::Level::Debug, {"vm", "flow"}, false, "tavok: debug vm: T7 @001234: colour outside 1..32 (40)"},
      {log::Level::Warn, {"layers", "layer command", log::Level::Warn}, true,
       "tavok: warn layers: T7 @001234: layer command 14: colour outside 1..32 (40)"},
      {log::Level::Warn, {"text", "message"}, true, nullptr},  // a debug line below the level
  };
  for (const Case& c : cases) {
    lines.clear();
    log::SetLevel(c.shown);
    const char* why = "colour outside 1..32";
    const int result = c.withSub ? c.refusal(t, 14, why, 40) : c.refusal(t, why, 40);
    EXPECT_EQ(result, 0);
    if (!c.line) {
      EXPECT_TRUE(lines.empty()) << c.refusal.command;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0].first, c.refusal.level);
    EXPECT_EQ(lines[0].second, c.line);
  }
  log::SetSink({});
  log::SetLevel(saved);
  EXPECT_TRUE(In(1, 1, 32) && In(32, 1, 32) && !In(0, 1, 32) && !In(33, 1, 32));
}

}  // namespace
}  // namespace tavok::test
