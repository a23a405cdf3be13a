// The slot list: labels, dates, the text preview's layout and the
// thumbnail's reduction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "graphics/display/display_setup.h"
#include "graphics/display/save_summary.h"
#include "save/game/save_game.h"
#include "save/game/slot_list.h"
#include "save/game/thumbnail.h"
#include "tests/save/save_fixture.h"

namespace tavok {
namespace {

TEST(SlotList, LabelsFollowTheFileNumber) {
  const std::pair<int, const char*> cases[] = {
      {0, "DATASLOT-001"},   {9, "DATASLOT-010"},   {99, "DATASLOT-100"}, {100, "QUICKSAVE"},
      {101, "DATASLOT ---"}, {104, "DATASLOT ---"}, {105, "AUTOSAVE-001"}, {109, "AUTOSAVE-005"},
      {110, ""},             {-1, ""},
  };
  for (const auto& [n, label] : cases) EXPECT_EQ(SlotLabel(n), label) << n;
}

TEST(SlotList, TheDateIsTheLocalTimeOfTheSave) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(SlotDate(1700000000), "2023/11/14 22:13");
  EXPECT_EQ(SlotDate(0), "1970/01/01 00:00");
  ::setenv("TZ", "JST-9", 1);
  ::tzset();
  EXPECT_EQ(SlotDate(1700000000), "2023/11/15 07:13");
  if (old) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

std::string Shown(const std::vector<PreviewGlyph>& glyphs) {
  std::string s;
  int line = 0;
  for (const PreviewGlyph& g : glyphs) {
    if (g.line != line) s += '|';
    line = g.line;
    s += g.text;
  }
  return s;
}

TEST(SlotList, ThePreviewLeavesOutMarkupAndEndsAFullBoxWithAnEllipsis) {
  const std::string ell = "\x81\x63";
  struct Case {
    const char* text;
    int bytes, lines;
    std::string shown;
  };
  const Case cases[] = {
      {"abc", 10, 2, "abc"},
      {"ab\\ncd_ref\\rg", 10, 3, "ab|cd|ef"},      // three line ends; drawing stops after line 3
      {"a\\w30b\\M20c\\g12d\\ke", 10, 1, "abcde"},  // escape pairs and their digits
      {"<ruby,reading>x[link,target]y", 20, 1, "rubyxlinky"},
      {"\x81\x75Mina\x81\x76hello", 20, 1, "hello"},  // the speaker and brackets
      {"abcdefghij", 4, 2, "abcd|efg" + ell},       // the last line's byte N-1 becomes the ellipsis
      {"abc\x82\xA0", 4, 1, "abc" + ell},           // also for a two-byte character there
      {"abc\x82\xA0" "d", 4, 2, "abc|\x82\xA0" "d"},  // a two-byte character does not split
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shown(LayOutPreview(c.text, c.bytes, c.lines, 16, "\x81\x75", "\x81\x76")), c.shown) << c.text;
}

TEST(SlotList, PreviewCharactersAdvanceByHalfOrWholeSize) {
  const std::vector<PreviewGlyph> g = LayOutPreview("a\x82\xA0" "b", 20, 1, 15, "", "");
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].x, 0);
  EXPECT_EQ(g[1].x, 8);   // one byte: half of 15, rounded up
  EXPECT_EQ(g[2].x, 23);  // two bytes: the whole size
}

// Each thumbnail pixel is the rounded mean of its 10x10 block, per channel,
// stored blue-green-red with the bottom row first.
TEST(Thumbnail, TheScreenIsReducedByRoundedBlockMeans) {
  const int w = 800, h = 600, pitch = w * 4;
  std::vector<uint8_t> screen(size_t(pitch) * h, 0);
  auto px = [&](int x, int y) { return &screen[size_t(y) * pitch + size_t(x) * 4]; };
  // Block (0,0): 50 pixels of blue 255, 50 of blue 0 -> 127.5 rounds to 128;
  // green 1 in one pixel -> 0.01 rounds to 0; red 50 in every pixel -> 50.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      px(x, y)[0] = y < 5 ? 255 : 0;
      px(x, y)[2] = 50;
    }
  px(3, 3)[1] = 1;
  // Block (79,59), the bottom right: green 49 in half the pixels -> 24.5 -> 25.
  for (int y = 590; y < 600; ++y)
    for (int x = 790; x < 795; ++x) px(x, y)[1] = 49;
  std::array<uint8_t, kThumbnailPixelsSize> out{};
  ReduceToThumbnail(screen.data(), pitch, out);
  const size_t topLeft = size_t(59) * 80 * 3;  // the top row is stored last
  EXPECT_EQ(out[topLeft + 0], 128);
  EXPECT_EQ(out[topLeft + 1], 0);
  EXPECT_EQ(out[topLeft + 2], 50);
  const size_t bottomRight = size_t(79) * 3;  // the bottom row comes first
  EXPECT_EQ(out[bottomRight + 1], 25);
  EXPECT_EQ(out[bottomRight + 0], 0);
  EXPECT_EQ(out[3], 0);  // a black block stays black
}

TEST(Thumbnail, TheHeaderIsA24BitInfoHeaderOf80By60) {
  const auto& h = ThumbnailHeader();
  const std::array<uint8_t, 44> expected = {40, 0, 0, 0, 80, 0, 0, 0, 60, 0, 0, 0, 1, 0, 24, 0};
  EXPECT_EQ(h, expected);
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

// Picture texts add lines to the summary until its 255 bytes are full; a
// two-byte character is never split.
TEST(SaveSummary, LinesAreAddedUpTo255BytesAtACharacter) {
  std::string summary;
  AppendSaveSummaryLine(summary, "sky");
  EXPECT_EQ(summary, "\x81\x45sky_r");
  for (int i = 0; i < 40; ++i) AppendSaveSummaryLine(summary, "\x82\xA0\x82\xA0\x82\xA0");
  EXPECT_LE(summary.size(), 255u);
  EXPECT_GE(summary.size(), 254u);
  size_t i = 0;
  while (i < summary.size()) {
    const auto c = uint8_t(summary[i]);
    i += (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
  }
  EXPECT_EQ(i, summary.size()) << "ends inside a character";
  const std::string full = summary;
  AppendSaveSummaryLine(summary, "x");
  EXPECT_EQ(summary, full);
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

using test::SaveFixture;

constexpr int kSubtitle = 3, kMarker = 5;  // the slot-list elements of a row
constexpr int kMarkerLayer = 20;

// Page 0 of a game on a real page surface: slot 1 saved with a subtitle,
// slot 2 with only a title, the others empty.
class SlotListPage : public ::testing::Test {
 protected:
  SlotListPage() : f("slot_page") {}
  void SetUp() override {
    EngineContext& ctx = f.ctx();
    ASSERT_EQ(SetupDisplayOn(ctx, nullptr), 1);
    ASSERT_TRUE(f.StartScene());
    ScriptConfig& c = ctx.script.config;
    SaveFixture::Name(c.sceneSubtitle, "Rain at night");
    ASSERT_EQ(SaveGame(ctx, "scene000.dat"), 1);
    SaveFixture::Name(c.sceneSubtitle, "");
    SaveFixture::Name(c.sceneTitle, "Chapter one");
    ASSERT_EQ(SaveGame(ctx, "scene001.dat"), 1);
    c.colourTable[0] = {0xFFFFFFFF, 0xFF000000};
    c.slotListStyles[kSubtitle] = {20, 1, 0, 0};
    c.slotListLayer = kMarkerLayer;
    for (int i = 0; i < 10; ++i) {
      c.slotElements[size_t(i)][kSubtitle] = {1, 100, 50 * i + 10};
      c.slotElements[size_t(i)][kMarker] = {i == 4 ? 0 : 1, 600, 50 * i};  // row 5 shows no marker
    }
    ctx.script.slotPage = 0;
  }
  // Any ink in the band where row i's subtitle goes.
  bool SubtitleInked(int i) {
    CNxLayerSprite* page = f->display.pageSurface;
    for (int y = 50 * i + 10; y < 50 * i + 40; ++y)
      for (int x = 100; x < 400; ++x)
        if (*page->Pixel32(x, y) != 0) return true;
    return false;
  }
  SaveFixture f;
};

TEST_F(SlotListPage, TheSubtitleOfEachSavedSlotIsDrawnOnItsRow) {
  DrawSlotList(f.ctx());
  EXPECT_TRUE(SubtitleInked(0));
  EXPECT_FALSE(SubtitleInked(1)) << "slot 2 has a title but no subtitle";
  EXPECT_FALSE(SubtitleInked(2)) << "slot 3 is empty";
  // Turned off in the layout, the subtitle is not drawn.
  f->script.config.slotElements[0][kSubtitle].enabled = 0;
  DrawSlotList(f.ctx());
  EXPECT_FALSE(SubtitleInked(0));
}

// The marker layer of the newest save stands on the newest save's row when
// that row is on the page shown and its layout places a marker; otherwise it
// is hidden. Whether the slot still holds a file does not matter.
TEST_F(SlotListPage, TheNewestSaveMarkerStandsOnItsRowOnly) {
  struct Case {
    const char* what;
    int lastPage, lastSlot;
    bool shown;
    int y;
  };
  const Case cases[] = {
      {"on this page", 0, 1, true, 50},
      {"on an empty slot of this page", 0, 2, true, 100},
      {"on another page", 1, 1, false, 0},
      {"on a row that places no marker", 0, 4, false, 0},
      {"no save yet", -1, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerSlot& marker = f->display.layers[kMarkerLayer];
    marker.visible = 1;
    marker.visibleSet = 0;
    marker.x = marker.y = -7;
    f->systemData.lastSavePage = c.lastPage;
    f->systemData.lastSaveSlot = c.lastSlot;
    DrawSlotList(f.ctx());
    EXPECT_EQ(marker.visible, c.shown ? 1 : 0);
    EXPECT_EQ(marker.visibleSet, 1);
    if (c.shown) {
      EXPECT_EQ(marker.x, 600);
      EXPECT_EQ(marker.y, c.y);
      EXPECT_EQ(marker.positionSet, 1);
    }
  }
}

}  // namespace
}  // namespace tavok
