// The row walk of blits: memory order for distinct surfaces, top first when
// the source shares the destination's pixels.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/nx/nx_row_order.h"
#include "nx_test_util.h"

namespace tavok {
namespace {

using test::At32;
using test::MakeSurface;

std::vector<int32_t> Walk(const nx::RowOrder& order, int32_t count) {
  std::vector<int32_t> rows;
  for (int32_t k = 0; k < count; ++k) rows.push_back(order[k]);
  return rows;
}

TEST(RowOrder, DistinctSurfacesAreWalkedInAscendingAddresses) {
  auto dst = MakeSurface(32, 8, 5);
  auto src = MakeSurface(32, 8, 5);
  ASSERT_LT(dst->GetPitch(), 0);  // bottom-up: the last row lies lowest
  const std::vector<int32_t> rows = Walk(nx::MemoryOrder(*dst, src.get(), 5), 5);
  EXPECT_EQ(rows, (std::vector<int32_t>{4, 3, 2, 1, 0}));
  // Each visited row lies above the previous one in memory.
  for (size_t k = 1; k < rows.size(); ++k) EXPECT_GT(dst->GetRow(rows[k]), dst->GetRow(rows[k - 1]));
  EXPECT_EQ(Walk(nx::MemoryOrder(*dst, nullptr, 3), 3), (std::vector<int32_t>{2, 1, 0}));
}

TEST(RowOrder, SharedPixelsKeepTheTopFirstWalk) {
  auto s = MakeSurface(32, 8, 5);
  auto other = MakeSurface(8, 8, 5);
  EXPECT_TRUE(nx::SharePixels(*s, *s));
  EXPECT_FALSE(nx::SharePixels(*s, *other));
  EXPECT_EQ(Walk(nx::MemoryOrder(*s, s.get(), 5), 5), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// A blit visiting rows bottom first gives what the top-first walk gave: a
// stretched, mirrored, half-transparent source over a patterned destination,
// against the plain reference arithmetic row by row.
TEST(RowOrder, BlendResultDoesNotDependOnTheWalk) {
  auto src = MakeSurface(32, 7, 5);
  auto dst = MakeSurface(32, 9, 11);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) *src->Pixel32(x, y) = uint32_t((40 * y + 9 * x) << 24 | (y * 50) << 16 | x * 30);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 9; ++x) *dst->Pixel32(x, y) = 0xFF000000u | uint32_t(y * 20) << 8 | uint32_t(x * 25);
  auto expected = MakeSurface(32, 9, 11);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 9; ++x) *expected->Pixel32(x, y) = *dst->Pixel32(x, y);
  // Nearest stretch 7x5 -> 9x10, mirrored: row j samples source row j * 5 / 10.
  NxBlt b;
  b.flags = kNxBltSrcAlpha | kNxBltOpacity | kNxBltMirror;
  b.opacity = 200;
  const NxRect dr{0, 1, 9, 11}, sr{0, 0, 7, 5};
  ASSERT_TRUE(dst->Blt(&dr, src.get(), &sr, &b));
  for (const nx::RowKernels* k : test::AvailableKernels()) {
    test::ScopedKernels use(k);
    auto again = MakeSurface(32, 9, 11);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 9; ++x) *again->Pixel32(x, y) = *expected->Pixel32(x, y);
    ASSERT_TRUE(again->Blt(&dr, src.get(), &sr, &b));
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(At32(*again, x, y), At32(*dst, x, y)) << k->name << " " << x << "," << y;
  }
  // Row by row through the reference kernel, top first.
  std::vector<uint32_t> samples(9);
  for (int j = 0; j < 10; ++j) {
    const int sy = j * 5 / 10;
    for (int i = 0; i < 9; ++i) samples[i] = *src->Pixel32(6 - i * 7 / 9, sy);
    nx::ScalarKernels().alphaRow[0](expected->Pixel32(0, 1 + j), samples.data(), 9, 1, 200, 0);
  }
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(At32(*dst, x, y), At32(*expected, x, y)) << x << "," << y;
}

}  // namespace
}  // namespace tavok
