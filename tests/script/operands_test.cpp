// Operand tags, strings and variable references.
#include <gtest/gtest.h>

#include "script/operands.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

// consumed is the cursor after the read, counted from offset 0: 5 for a tag byte with its four
// value bytes, 1 for a tag that stands alone.
struct OperandCase {
  const char* name;
  uint8_t tag;
  int32_t value;
  int32_t expected;
  uint32_t consumed;
};

class OperandTags : public ::testing::TestWithParam<OperandCase> {};

// Gives the sources distinct values, then reads one operand from a fresh script. Out-of-range
// numbers such as scene 0 or 1102 yield 0 but still consume five bytes, so the commands after them
// stay aligned.
TEST_P(OperandTags, YieldAndAdvance) {
  VmContext vm;
  vm.Var(5) = 55;
  vm.Var(1101) = 1101;
  // Global variable 1100 sits at index 1099, because numbers count from 1 and the array from 0.
  vm->systemData.globalVars[1099] = 1100;
  // Characters count from 1 as well: index 2 is character 3 and index 63 below is character 64.
  // Number 0 does not reach these arrays and answers with the music setting instead.
  vm->systemData.characterVoiceVolume[2] = 7;
  vm->systemData.characterVoiceEnabled[63] = 0;
  vm->systemData.dropShadow = 3;
  vm->input.x = vm->input.y = -1;  // pointer outside the client area
  ScriptBuilder b;
  // The extra constant keeps more code behind the operand, so a wrong advance shows in the cursor
  // and not as an overrun.
  b.Operand(GetParam().tag, GetParam().value).Const(99);
  ASSERT_TRUE(vm.Load(b, 0));
  ScriptThread& t = vm.T(0);
  EXPECT_EQ(ReadOperand(t, *vm), GetParam().expected);
  EXPECT_EQ(t.cursor, GetParam().consumed);
}

// The case names become part of the test names, so googletest needs them unique and made of
// letters, digits or underscores. Tag 4 ignores its value: 12345 still yields scene variable 1101.
INSTANTIATE_TEST_SUITE_P(
    All, OperandTags,
    ::testing::Values(
        OperandCase{"constant", 0, -7, -7, 5}, OperandCase{"scene5", 1, 5, 55, 5},
        OperandCase{"scene0", 1, 0, 0, 5}, OperandCase{"scene1102", 1, 1102, 0, 5},
        OperandCase{"scene1101", 1, 1101, 1101, 5}, OperandCase{"tag4", 4, 12345, 1101, 5},
        OperandCase{"global1100", 2, 1100, 1100, 5}, OperandCase{"global1101", 2, 1101, 0, 5},
        OperandCase{"tag5", 5, 1, 0, 1}, OperandCase{"tag6", 6, 1, 0, 1}, OperandCase{"tag11", 11, 1, 0, 1},
        OperandCase{"tag99", 99, 1, 0, 1}, OperandCase{"tag103", 103, 1, 0, 1},
        OperandCase{"tag126", 126, 1, 0, 1}, OperandCase{"tag255", 255, 1, 0, 1},
        OperandCase{"pointerOutside", 9, 0, -1, 5}, OperandCase{"textXWithoutText", 7, 0, 0, 5},
        OperandCase{"textSpeed", 100, 0, 5, 5}, OperandCase{"skipReadOnly", 104, 0, 1, 5},
        OperandCase{"masterVolume", 109, 0, 4, 5}, OperandCase{"charVoiceOn0IsMusicOn", 116, 0, 1, 5},
        OperandCase{"charVoiceOn64", 116, 64, 0, 5}, OperandCase{"charVolume3", 117, 3, 7, 5},
        OperandCase{"charVolume0IsMusicVolume", 117, 0, 4, 5}, OperandCase{"charVolume65", 117, 65, 0, 5},
        OperandCase{"transparency", 120, 0, 20, 5}, OperandCase{"middleClick", 123, 0, 2, 5},
        OperandCase{"voiceCut", 124, 0, 1, 5}, OperandCase{"dropShadow", 125, 0, 3, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The lone tag takes one byte and the constant after it five, which gives cursor 6. Skipping a
// value after tag 103 would swallow most of the next operand.
TEST(Operands, Tag103LeavesTheNextOperandAtTheNextByte) {
  VmContext vm;
  ScriptBuilder b;
  b.Byte(103).Const(31);
  ASSERT_TRUE(vm.Load(b, 0));
  EXPECT_EQ(ReadOperand(vm.T(0), *vm), 0);
  EXPECT_EQ(ReadOperand(vm.T(0), *vm), 31);
  EXPECT_EQ(vm.T(0).cursor, 6u);
}

TEST(Operands, HooksSupplyPointerAndPen) {
  VmContext vm;
  vm->input.x = 320;
  vm->input.y = 240;
  // One hook serves both pen operands: tag 7 asks for axis 0 and tag 8 for axis 1.
  vm->services.text.textPenPosition = [](EngineContext&, int axis) { return axis == 0 ? 11 : 22; };
  ScriptBuilder b;
  b.Operand(9, 0).Operand(10, 0).Operand(7, 0).Operand(8, 0);
  ASSERT_TRUE(vm.Load(b, 0));
  EXPECT_EQ(ReadOperand(vm.T(0), *vm), 320);
  EXPECT_EQ(ReadOperand(vm.T(0), *vm), 240);
  EXPECT_EQ(ReadOperand(vm.T(0), *vm), 11);
  EXPECT_EQ(ReadOperand(vm.T(0), *vm), 22);
}

TEST(Operands, RandomStaysBelowTheLimitWithTheSignOfTheValue) {
  VmContext vm;
  ScriptBuilder b;
  // Limit 10 must give 0 to 9 and limit -4 must give 0 to 3. Two hundred pairs are drawn because a
  // single draw could fall inside the range by chance.
  for (int i = 0; i < 200; ++i) b.Operand(3, 10).Operand(3, -4);
  b.Operand(3, 0);
  ASSERT_TRUE(vm.Load(b, 0));
  for (int i = 0; i < 200; ++i) {
    const int32_t pos = ReadOperand(vm.T(0), *vm);
    const int32_t neg = ReadOperand(vm.T(0), *vm);
    EXPECT_GE(pos, 0);
    EXPECT_LT(pos, 10);
    EXPECT_GE(neg, 0);
    EXPECT_LT(neg, 4);
  }
  // A remainder by zero is undefined in C++, so a limit of 0 needs an answer of its own.
  EXPECT_EQ(ReadOperand(vm.T(0), *vm), 0);  // limit 0
}

TEST(Operands, NothingIsReadPastTheEndOfTheCode) {
  VmContext vm;
  ScriptBuilder b;
  // The tag promises four value bytes and only two follow. The read yields 0 and marks the thread
  // as overrun, and the later reads then give 0 or an empty string.
  b.Byte(0).Byte(1).Byte(2);  // an operand cut after 3 bytes
  ASSERT_TRUE(vm.Load(b, 0));
  ScriptThread& t = vm.T(0);
  EXPECT_EQ(ReadOperand(t, *vm), 0);
  EXPECT_TRUE(t.Overran());
  EXPECT_EQ(ReadByte(t), 0);
  EXPECT_EQ(ReadInt(t), 0);
  // Starts as "x" to prove that ReadString writes a terminator even when nothing can be read.
  char s[8] = "x";
  ReadString(s, sizeof s, t);
  EXPECT_STREQ(s, "");
}

TEST(Operands, StringsAreCutToTheirDestinationAndAdvanceByTheirCount) {
  VmContext vm;
  ScriptBuilder b;
  b.Str("abcdefghij").Str("xy").Byte(0xEE);
  ASSERT_TRUE(vm.Load(b, 0));
  ScriptThread& t = vm.T(0);
  // Four bytes hold three characters and the terminator. The cursor still moves over the whole
  // string, 4 count bytes plus 10 characters, so the next string is found at 14.
  char small[4];
  ReadString(small, sizeof small, t);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(t.cursor, 14u);
  EXPECT_EQ(ReadStringValue(t, 63), "xy");
  EXPECT_EQ(ReadByte(t), 0xEE);
}

TEST(Operands, AStringLongerThanTheCodeOverruns) {
  VmContext vm;
  ScriptBuilder b;
  // The count claims 100 bytes but one follows. The result is empty, not the part that is there.
  b.Int(100).Byte('a');
  ASSERT_TRUE(vm.Load(b, 0));
  EXPECT_EQ(ReadStringValue(vm.T(0), 63), "");
  EXPECT_TRUE(vm.T(0).Overran());
}

// Bank 1 accepts 1 to 1101 and bank 2 accepts 1 to 1100. Anything else gives a null pointer, which
// callers have to check before writing.
TEST(Operands, VariableRefBounds) {
  VmContext vm;
  EXPECT_EQ(VariableRef(*vm, 1, 1), &vm.Var(1));
  EXPECT_EQ(VariableRef(*vm, 1, 1101), &vm.Var(1101));
  EXPECT_EQ(VariableRef(*vm, 1, 0), nullptr);
  EXPECT_EQ(VariableRef(*vm, 1, 1102), nullptr);
  EXPECT_EQ(VariableRef(*vm, 2, 1100), &vm->systemData.globalVars[1099]);
  EXPECT_EQ(VariableRef(*vm, 2, 1101), nullptr);
  EXPECT_EQ(VariableRef(*vm, 0, 1), nullptr);
  EXPECT_EQ(VariableRef(*vm, 3, 1), nullptr);
}

}  // namespace
}  // namespace tavok::test
