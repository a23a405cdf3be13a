// Bounds the formats leave open, each with its stated rule (docs/robustness.md):
// strings longer than their field are cut and the command goes on after the
// whole string; gaiji pairs past 100 are dropped.
#include <gtest/gtest.h>

#include <string>

#include "script/dispatcher.h"
#include "script/operands.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

TEST(Bounds, StringsLongerThanTheirFieldAreCutAndSkippedWhole) {
  VmContext vm;
  ScriptBuilder b;
  const std::string longText(5000, 'x');
  b.Str(longText).Str("next");
  ASSERT_TRUE(vm.Load(b, 0));
  char field[8];
  ReadString(field, sizeof field, vm.T(0));
  EXPECT_STREQ(field, "xxxxxxx");
  ReadString(field, sizeof field, vm.T(0));
  EXPECT_STREQ(field, "next") << "the cursor went past the whole long string";
  EXPECT_FALSE(vm.T(0).Overran());
}

TEST(Bounds, StringClaimingMoreBytesThanTheCodeHoldsStopsAtTheEnd) {
  VmContext vm;
  ScriptBuilder b;
  b.Byte(0xF0).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte('a');  // count 0xFFFFFFF0, one byte present
  ASSERT_TRUE(vm.Load(b, 0));
  char field[8] = "junk";
  ReadString(field, sizeof field, vm.T(0));
  EXPECT_STREQ(field, "");
  EXPECT_TRUE(vm.T(0).Overran());
}

TEST(Bounds, GaijiPairsPastOneHundredAreDropped) {
  VmContext vm;
  ScriptBuilder b;
  for (int i = 1; i <= 101; ++i) b.Op(1, 30).Str("f" + std::to_string(i)).Str(std::string(80, 'n'));
  b.Op(0, 6);  // end
  ASSERT_TRUE(vm.Load(b, 0));
  vm->modes.instantRun = 1;
  while (vm.T(0).running) RunThread(*vm, vm.T(0), 0);
  const auto& pairs = vm->script.config.gaijiPairs;
  ASSERT_EQ(pairs.size(), 100u);
  EXPECT_EQ(pairs.front().find, "f1");
  EXPECT_EQ(pairs.back().find, "f100");
  EXPECT_LE(pairs.back().name.size(), 51u) << "the name is cut to its field";
  EXPECT_EQ(vm.T(0).cursor, vm.T(0).codeSize) << "the thread ran every command to its end";
}

}  // namespace
}  // namespace tavok::test
