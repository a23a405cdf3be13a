#include "platform/font/font_rasteriser.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavok::font {
namespace {

const char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック" in Shift-JIS

FontRasteriser& Fonts() {
  static FontRasteriser fonts;
  return fonts;
}

TEST(FontRasteriser, CellHeightAndAdvancesFollowTheEm) {
  struct Case {
    const char* text;
    int size, width;
  } cases[] = {
      {"\x82\xA0", 24, 24},        // あ
      {"\x82\xA0\x82\xA2", 24, 48},  // あい
      {"A", 24, 12},
      {"\x81\x40", 96, 96},        // full-width space at four times
      {"", 24, 0},
  };
  for (const Case& c : cases) {
    RunMetrics m = Fonts().MeasureRun(FontSpec{kGothic, c.size, 0, false}, c.text);
    EXPECT_EQ(m.width, c.width) << c.text;
    EXPECT_EQ(m.height, c.size);
    EXPECT_EQ(m.ascent + m.descent, c.size);
    EXPECT_GT(m.ascent, m.descent);
  }
}

std::vector<uint8_t> Draw(const char* text, int size, int weight, uint8_t level) {
  std::vector<uint8_t> buf(static_cast<size_t>(size) * size * 2);
  Fonts().DrawRun(FontSpec{kGothic, size, weight, false}, text, 0, 0, buf.data(), size * 2, size * 2, size, level);
  return buf;
}

TEST(FontRasteriser, FullCoverageGivesExactlyTheLevel) {
  // "■" covers its middle completely.
  std::vector<uint8_t> buf = Draw("\x81\xA1", 96, 0, 15);
  EXPECT_EQ(buf[48 * 192 + 48], 15);
  uint8_t top = 0;
  for (uint8_t v : buf) top = std::max(top, v);
  EXPECT_EQ(top, 15);
  EXPECT_EQ(buf[0], 0);
}

TEST(FontRasteriser, HeavyWeightIsVisiblyBolder) {
  auto inked = [](const std::vector<uint8_t>& b) {
    int n = 0;
    for (uint8_t v : b) n += v > 127;
    return n;
  };
  int light = inked(Draw("\x8A\xBF", 96, 100, 255));  // 漢
  int normal = inked(Draw("\x8A\xBF", 96, 0, 255));
  int heavy = inked(Draw("\x8A\xBF", 96, 1000, 255));
  EXPECT_EQ(light, normal);  // the faces have no lighter weight
  EXPECT_GT(heavy, normal * 5 / 4);
}

TEST(FontRasteriser, ClipsToTheBuffer) {
  std::vector<uint8_t> buf(8 * 8, 0);
  Fonts().DrawRun(FontSpec{kGothic, 24, 0, false}, "\x81\xA1", -8, -8, buf.data(), 8, 8, 8, 255);
  EXPECT_EQ(buf[7 * 8 + 7], 255);  // inside the square, which starts off the buffer
}

}  // namespace
}  // namespace tavok::font

namespace tavok::font {
namespace {

// A script may ask for any size; past the largest cell the run is measured (and
// drawn) at that cell, so a wild size costs one large glyph and no more.
TEST(FontRasteriser, WildSizesAreKeptToTheLargestCell) {
  const char kA[] = "\x82\xA0";  // あ
  RunMetrics capped = Fonts().MeasureRun(FontSpec{kGothic, kMaxCellHeight, 0, false}, kA);
  for (int size : {kMaxCellHeight + 1, 100000, 0x7FFFFFFF}) {
    RunMetrics m = Fonts().MeasureRun(FontSpec{kGothic, size, 0, false}, kA);
    EXPECT_EQ(m.height, kMaxCellHeight) << size;
    EXPECT_EQ(m.width, capped.width) << size;
  }
}

}  // namespace
}  // namespace tavok::font
