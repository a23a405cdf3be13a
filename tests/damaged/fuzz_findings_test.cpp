// What the fuzz targets found, each as the smallest input that shows it. They
// matter most in the sanitizer build, where undefined behaviour stops the test.
#include <gtest/gtest.h>

#include "script/dispatcher.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

// fuzz_vm: the line layout doubles its character count; a huge count
// overflowed a signed multiplication. The result wraps as 32-bit arithmetic does.
TEST(FuzzFindings, LineLayoutWithAHugeCharacterCountIsDefined) {
  VmContext vm;
  ScriptBuilder b;
  b.Op(1, 10).Const(1397245508).Const(3).Op(0, 6);
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm->script.config.charsPerLine, int32_t(uint32_t(2) * 1397245508u));
  EXPECT_EQ(vm->script.config.maxLines, 3);
}

}  // namespace
}  // namespace tavok::test
