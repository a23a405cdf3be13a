// What the fuzz targets found, each as the smallest input that shows it. They
// matter most in the sanitizer build, where undefined behaviour stops the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "script/dispatcher.h"
#include "text/nx_font.h"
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

// fuzz_vm (input in tests/damaged/findings/vm/): lay.text with a size of
// 1644167188 made the font's four-times cell overflow int. The cell is kept
// to the largest the rasteriser draws, which it did already.
TEST(FuzzFindings, TextSizesNearTheIntLimitsGiveTheLargestCell) {
  for (int size : {1644167188, INT32_MIN, -INT32_MAX, 2400, 601}) {
    CNxFont font;
    SetupDrawerFont(font, size, "Sans");
    const int expected = std::min<int64_t>(std::abs(int64_t(size)), font::kMaxCellHeight);
    EXPECT_EQ(font.Font(false).cellHeight, expected) << size;
    EXPECT_EQ(font.Font(true).cellHeight, expected * 4) << size;
  }
}

}  // namespace
}  // namespace tavok::test
