// Command rows: the cursor follows the row's signature, and the runner holds
// a handler to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/command_rows.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

int32_t gNumber = 0;
std::string gText;

int ReadsAll(CommandCall& c) {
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
constexpr CommandRowIndex kIndex = IndexRows(kRows);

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
  static constexpr CommandRowIndex index = IndexRows(rows);
  EXPECT_EQ(RunCommandRow(*vm, t, 0, index, "test"), 0);
  EXPECT_EQ(t.cursor, afterByte);
}

}  // namespace
}  // namespace tavok::test
