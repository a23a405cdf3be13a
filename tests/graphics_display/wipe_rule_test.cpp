// The procedural wipes' rule pictures.
#include <gtest/gtest.h>

#include "graphics/display/wipe_rule.h"
#include "graphics/nx/nx_surface.h"

namespace tavok {
namespace {

// Checks the pictures that DrawWipeRule and DrawInterleavedRule paint into an 8-bit 800x600
// surface, where a wipe marks cleared pixels with 0 and the rest with 255. The tests draw a kind
// into a fixture that owns its surface, then read single pixels or count the cleared ones. Edges
// are pinned by neighbouring pixels, one cleared and one not. The interleaved kinds are ramps
// without a progress value, so exact grey levels are compared instead.
struct Rule {
  CNxSurface s{8};
  // EXPECT, because gtest's ASSERT macros return from the function and cannot be used in a
  // constructor.
  Rule() { EXPECT_EQ(s.Create(800, 600), 1); }
  uint8_t At(int x, int y) const { return *s.Pixel8(x, y); }
  int Cleared() const {
    int n = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) n += At(x, y) == 0;
    return n;
  }
  bool OnlyBlackAndWhite() const {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (At(x, y) != 0 && At(x, y) != 255) return false;
    return true;
  }
};

TEST(WipeRule, EveryKindGrowsStepByStepUntilTheWholeRuleIsCleared) {
  for (int kind = 3; kind <= 18; ++kind) {
    SCOPED_TRACE(kind);
    Rule a, b;
    Rule *previous = &a, *rule = &b;
    ASSERT_TRUE(DrawWipeRule(previous->s, kind, 1.0 / 30));
    EXPECT_GT(previous->Cleared(), 0);
    for (int step = 2; step <= 30; ++step) {
      ASSERT_TRUE(DrawWipeRule(rule->s, kind, step / 30.0));
      ASSERT_TRUE(rule->OnlyBlackAndWhite());
      // What was cleared stays cleared.
      for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 3)
          if (previous->At(x, y) == 0) ASSERT_EQ(rule->At(x, y), 0) << x << ", " << y << " step " << step;
      // The picture just drawn becomes the baseline and the older surface is drawn over next.
      // After step 30 `previous` therefore holds progress 1.0, which the count after the loop
      // relies on.
      std::swap(previous, rule);
    }
    EXPECT_EQ(previous->Cleared(), 800 * 600);
  }
}

TEST(WipeRule, BlindsDownClearOneMoreRowOfEveryBandEachStep) {
  Rule rule;
  for (int step = 1; step <= 40; ++step) {
    ASSERT_TRUE(DrawWipeRule(rule.s, 3, step / 40.0));
    for (int band = 0; band < 15; ++band) {
      EXPECT_EQ(rule.At(123, band * 40 + step - 1), 0);
      // At step 40 the next row belongs to the following band, already cleared, or is row 600,
      // past the picture, for band 14.
      if (step < 40) EXPECT_EQ(rule.At(123, band * 40 + step), 255);
    }
    // The samples above look at column 123 only; the total ties them to full rows: step 10 gives
    // 10 * 15 * 800 = 120000 pixels.
    EXPECT_EQ(rule.Cleared(), step * 15 * 800);
  }
}

TEST(WipeRule, MirroredKindsClearFromTheOtherSide) {
  Rule up, left;
  ASSERT_TRUE(DrawWipeRule(up.s, 4, 0.25));  // the last 10 rows of each band
  EXPECT_EQ(up.At(0, 29), 255);
  EXPECT_EQ(up.At(0, 30), 0);
  EXPECT_EQ(up.At(0, 39), 0);
  ASSERT_TRUE(DrawWipeRule(left.s, 6, 0.25));  // columns 30..39 of each band
  EXPECT_EQ(left.At(29, 100), 255);
  EXPECT_EQ(left.At(30, 100), 0);
  EXPECT_EQ(left.At(799, 100), 0);
}

TEST(WipeRule, StaggeredBandsLeadFromTheirSide) {
  Rule down, upward;
  ASSERT_TRUE(DrawWipeRule(down.s, 7, 0.3));
  ASSERT_TRUE(DrawWipeRule(upward.s, 8, 0.3));
  // Band 0 of kind 7 leads with ceil(40 * 0.6) rows, band 14 follows with fewer.
  EXPECT_EQ(down.At(0, 23), 0);
  EXPECT_EQ(down.At(0, 24), 255);
  // Band 14 starts at row 14 * 40 = 560. Its row 17 is still 255 while band 0 is cleared down to
  // row 23.
  EXPECT_EQ(down.At(0, 560 + 17), 255);
  EXPECT_EQ(upward.At(0, 28), 0);  // band 0: the last ceil(40 * 0.3) = 12 rows, 28..39
  EXPECT_EQ(upward.At(0, 27), 255);
  EXPECT_EQ(upward.At(0, 560 + 39 - 17), 0);  // band 14 leads: ceil(40 * 0.58) = 24 rows
  EXPECT_EQ(upward.At(0, 560 + 15), 255);
}

TEST(WipeRule, StripedWipesClearWholeBandsThenStripsOfTheNext) {
  Rule down, left;
  // t = 0.1: p = 100, q = 1, r = 34: band 0 whole, then 7 rows of each strip of band 1.
  ASSERT_TRUE(DrawWipeRule(down.s, 11, 0.1));
  EXPECT_EQ(down.At(0, 39), 0);
  for (int s : {0, 13, 26}) {
    EXPECT_EQ(down.At(5, 40 + s + 6), 0);
    EXPECT_EQ(down.At(5, 40 + s + 7), 255);
  }
  // Kind 14 at t = 0.1: p = 100, q = 2, r = 0: the last 80 columns only.
  ASSERT_TRUE(DrawWipeRule(left.s, 14, 0.1));
  EXPECT_EQ(left.At(720, 0), 0);
  EXPECT_EQ(left.At(719, 0), 255);
  // With r = 0 no strip of a third band has begun, so the count is exactly two bands of 40
  // columns.
  EXPECT_EQ(left.Cleared(), 80 * 600);
}

TEST(WipeRule, InterleavedRampsRunBothWays) {
  Rule columns, rows;
  ASSERT_TRUE(DrawInterleavedRule(columns.s, 19));
  EXPECT_EQ(columns.At(1, 360), 101);  // 101.99999999999997 truncated
  // Even columns rise downwards, 255 * 360 / 600 = 153; odd columns fall from 255 to meet them.
  EXPECT_EQ(columns.At(0, 360), 153);
  EXPECT_EQ(columns.At(0, 0), 0);
  EXPECT_EQ(columns.At(1, 0), 255);
  ASSERT_TRUE(DrawInterleavedRule(rows.s, 20));
  EXPECT_EQ(rows.At(400, 0), 127);
  EXPECT_EQ(rows.At(400, 1), 127);  // 255 - 127.5
  EXPECT_EQ(rows.At(0, 0), 0);
  EXPECT_EQ(rows.At(0, 1), 255);
  // 255 * 799 / 800 = 254.68, truncated, so the ramp ends at 254.
  EXPECT_EQ(rows.At(799, 0), 254);
}

TEST(WipeRule, RefusesOtherKindsAndSurfaces) {
  Rule rule;
  // Kinds 2 and 19 lie just outside 3..18; 19 belongs to DrawInterleavedRule, which in turn
  // refuses 3.
  EXPECT_FALSE(DrawWipeRule(rule.s, 2, 0.5));
  EXPECT_FALSE(DrawWipeRule(rule.s, 19, 0.5));
  EXPECT_FALSE(DrawInterleavedRule(rule.s, 3));
  CNxSurface small(8), colour(32);
  ASSERT_EQ(small.Create(100, 100), 1);
  ASSERT_EQ(colour.Create(800, 600), 1);
  EXPECT_FALSE(DrawWipeRule(small, 3, 0.5));
  EXPECT_FALSE(DrawWipeRule(colour, 3, 0.5));
  EXPECT_FALSE(DrawInterleavedRule(small, 19));
}

}  // namespace
}  // namespace tavok
