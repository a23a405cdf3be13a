// The parallel prefetch gives the very glyphs the main thread renders, keeps
// the run it fetched, and falls back to the main thread when a worker cannot
// open the font. Starts worker threads: labelled `threaded` for the TSan job.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/log.h"
#include "platform/font/face_resolver.h"
#include "platform/font/font_rasteriser.h"
#include "platform/font/glyph_workers.h"

namespace tavok::font {
namespace {

const char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック" in Shift-JIS

// Kanji, kana, full-width and half-width ASCII, a space and a repeat: 18 distinct characters.
const char kMixed[] =
    "\x8A\xBF\x8E\x9A\x89\xBC\x96\xBC\x82\xA0\x82\xA2\x83\x41\x83\x43"  // 漢字仮名あいアイ
    "\x81\x41\x81\x42\x82\x60\x82\x81"                                  // 、。Ａａ
    "Ag y,.\x8A\xBF";                                                   // A g space y , . 漢

FontRasteriser& Fonts() {
  static FontRasteriser fonts;
  return fonts;
}

// One laid-out glyph with its bytes, so runs can be compared after the cache is gone.
struct Copied {
  int x, y, width, rows;
  std::vector<uint8_t> coverage;
  bool operator==(const Copied&) const = default;
};
struct Layout {
  int width = 0;  // the run's advance sum
  std::vector<Copied> glyphs;
  bool operator==(const Layout&) const = default;
};

Layout Lay(const FontSpec& spec, std::string_view text, FontRasteriser& fonts = Fonts()) {
  Layout out;
  out.width = fonts.MeasureRun(spec, text).width;
  std::vector<PlacedGlyph> placed;
  EXPECT_TRUE(fonts.LayOutRun(spec, text, 3, 5, placed));
  for (const PlacedGlyph& g : placed)
    out.glyphs.push_back(
        {g.x, g.y, g.width, g.rows, std::vector<uint8_t>(g.coverage, g.coverage + size_t(g.width) * g.rows)});
  return out;
}

uint64_t Rendered() {
  GlyphCacheStats s = Fonts().GetGlyphCacheStats();
  return s.renderedHere + s.renderedByWorkers;
}

class GlyphPrefetch : public ::testing::Test {
 protected:
  void SetUp() override { Fonts().SetGlyphCacheLimitsForTesting(0, 0); }
  void TearDown() override { Fonts().SetGlyphCacheLimitsForTesting(0, 0); }
};

TEST_F(GlyphPrefetch, WorkersRenderTheSameBytesAsTheMainThread) {
  ASSERT_GE(Fonts().GlyphWorkerCount(), 1u);
  const uint64_t byWorkersBefore = Fonts().GetGlyphCacheStats().renderedByWorkers;
  // Hinted (below 48) and unhinted sizes, regular and synthetic bold, upright and slanted.
  for (int size : {12, 24, 47, 48, 96})
    for (int weight : {100, 1000})
      for (bool italic : {false, true}) {
        SCOPED_TRACE(testing::Message() << "size " << size << " weight " << weight << " italic " << italic);
        const FontSpec spec{kGothic, size, weight, italic};
        Fonts().ClearGlyphCache();
        const Layout serial = Lay(spec, kMixed);
        ASSERT_FALSE(serial.glyphs.empty());

        Fonts().ClearGlyphCache();
        const uint64_t before = Rendered();
        Fonts().PrefetchGlyphs(spec, kMixed);
        EXPECT_EQ(Rendered() - before, 18u);  // each distinct character once
        EXPECT_EQ(Fonts().GetGlyphCacheStats().glyphs, 18u);
        const Layout prefetched = Lay(spec, kMixed);
        EXPECT_EQ(Rendered() - before, 18u);  // laying out rendered nothing more
        EXPECT_TRUE(prefetched == serial);
      }
  // Across the forty batches the workers took part (the caller renders too).
  EXPECT_GT(Fonts().GetGlyphCacheStats().renderedByWorkers, byWorkersBefore);
}

TEST_F(GlyphPrefetch, SmallBatchesAndCachedRunsStayOnTheCallingThread) {
  const FontSpec spec{kGothic, 96, 100, false};
  Fonts().ClearGlyphCache();
  const GlyphCacheStats before = Fonts().GetGlyphCacheStats();
  Fonts().PrefetchGlyphs(spec, "\x82\xA0\x82\xA2\x82\xA4");  // あいう: too few to wake the workers
  Fonts().PrefetchGlyphs(spec, "\x82\xA0\x82\xA2\x82\xA4");  // already cached: nothing to do
  const GlyphCacheStats after = Fonts().GetGlyphCacheStats();
  EXPECT_EQ(after.renderedHere - before.renderedHere, 3u);
  EXPECT_EQ(after.renderedByWorkers, before.renderedByWorkers);
  EXPECT_EQ(after.glyphs, 3u);
}

// `n` distinct kanji of one level-1 row, from its `from`th on (from + n <= 63).
std::string Kanji(int from, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += static_cast<char>(0x89);
    s += static_cast<char>(0x40 + from + i);
  }
  return s;
}

TEST_F(GlyphPrefetch, ARunPastTheHeadroomIsCachedWhole) {
  const FontSpec spec{kGothic, 48, 100, false};
  // The run shares ten characters with what is cached and brings twenty new
  // ones, past the ten places left: the cache is emptied before, not while,
  // the run goes in, so every glyph of it (old and new) is there afterwards.
  const std::string cached = Kanji(0, 30), run = Kanji(20, 30);
  const Layout reference = Lay(spec, run);
  Fonts().SetGlyphCacheLimitsForTesting(40, 0);
  Lay(spec, cached);
  ASSERT_EQ(Fonts().GetGlyphCacheStats().glyphs, 30u);
  Fonts().PrefetchGlyphs(spec, run);
  EXPECT_EQ(Fonts().GetGlyphCacheStats().glyphs, 30u);
  const uint64_t before = Rendered();
  EXPECT_TRUE(Lay(spec, run) == reference);
  EXPECT_EQ(Rendered(), before);
}

TEST_F(GlyphPrefetch, ARunLongerThanTheCacheIsDrawnNotLaidOut) {
  const FontSpec spec{kGothic, 24, 100, false};
  const std::string run = Kanji(0, 12);
  std::vector<uint8_t> expected(24 * 12 * 24 + 64), drawn(expected.size());
  Fonts().DrawRun(spec, run, 0, 0, expected.data(), 24 * 12, 24 * 12, 24, 255);
  // Laying it out would hand out bitmaps the cache drops before the run ends.
  Fonts().SetGlyphCacheLimitsForTesting(8, 0);
  std::vector<PlacedGlyph> placed;
  EXPECT_TRUE(Fonts().LayOutRun(spec, Kanji(0, 7), 0, 0, placed));
  EXPECT_FALSE(Fonts().LayOutRun(spec, run, 0, 0, placed));
  Fonts().PrefetchGlyphs(spec, run);  // prefetches what fits, drops nothing it needs
  Fonts().DrawRun(spec, run, 0, 0, drawn.data(), 24 * 12, 24 * 12, 24, 255);
  EXPECT_EQ(drawn, expected);
}

// A worker opens the font file anew; when that fails (here the file is gone,
// while the main thread's face of it is still open) the main thread renders.
TEST_F(GlyphPrefetch, AWorkerThatCannotOpenTheFontLeavesItToTheMainThread) {
  const ResolvedFace gothic = FaceResolver().Resolve("IPAGothic");
  ASSERT_FALSE(gothic.file.empty());
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tavok_prefetch_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path copy = dir / "gone.ttf";
  std::filesystem::copy_file(gothic.file, copy, std::filesystem::copy_options::overwrite_existing);
  setenv("TAVOK_FONT", copy.c_str(), 1);
  const FontSpec spec{"AFaceOnlyThisTestUses", 96, 100, false};
  const Layout serial = Lay(spec, kMixed);  // opens the face on the main thread
  std::filesystem::remove_all(dir);
  unsetenv("TAVOK_FONT");

  std::vector<std::string> warnings;
  const log::Level level = log::GetLevel();
  log::SetLevel(log::Level::Warn);
  log::SetSink([&](log::Level level, const std::string& line) {
    if (level == log::Level::Warn) warnings.push_back(line);
  });
  Fonts().ClearGlyphCache();
  const GlyphCacheStats before = Fonts().GetGlyphCacheStats();
  Fonts().PrefetchGlyphs(spec, kMixed);
  Fonts().PrefetchGlyphs(FontSpec{spec.face, 48, 100, false}, kMixed);
  log::SetSink({});
  log::SetLevel(level);
  const GlyphCacheStats after = Fonts().GetGlyphCacheStats();
  EXPECT_EQ(after.renderedByWorkers, before.renderedByWorkers);
  EXPECT_EQ(after.renderedHere - before.renderedHere, 36u);
  EXPECT_EQ(warnings.size(), 1u);  // said once
  EXPECT_TRUE(Lay(spec, kMixed) == serial);
}

size_t ThreadsOfThisProcess() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Each rasteriser has its own faces, glyphs and workers: what one renders the
// other renders again (to the same bytes), and one's workers start with its
// first parallel prefetch and end with it while the other goes on.
TEST(GlyphRasterisers, TwoRasterisersShareNothing) {
  const FontSpec spec{kGothic, 96, 100, false};
  const Layout reference = Lay(spec, kMixed);
  const size_t threadsBefore = ThreadsOfThisProcess();
  FontRasteriser b;
  size_t onlyB = 0;  // the threads once `a` is gone
  {
    FontRasteriser a;
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);  // nothing started yet
    a.PrefetchGlyphs(spec, kMixed);
    const size_t workers = a.GlyphWorkerCount();
    // At least its workers (a sanitizer may start a thread of its own with the first one).
    const size_t withA = ThreadsOfThisProcess();
    EXPECT_GE(withA, threadsBefore + workers);
    EXPECT_EQ(a.GetGlyphCacheStats().glyphs, 18u);
    EXPECT_EQ(b.GetGlyphCacheStats().glyphs, 0u);

    b.PrefetchGlyphs(spec, kMixed);
    const GlyphCacheStats sb = b.GetGlyphCacheStats();
    EXPECT_EQ(sb.renderedHere + sb.renderedByWorkers, 18u);
    const size_t withBoth = ThreadsOfThisProcess();
    EXPECT_EQ(withBoth, withA + b.GlyphWorkerCount());
    a.ClearGlyphCache();
    EXPECT_EQ(b.GetGlyphCacheStats().glyphs, 18u);  // clearing one leaves the other's
    onlyB = withBoth - workers;
  }
  // `a` has joined its workers; `b` still renders, the same bytes as ever.
  EXPECT_EQ(ThreadsOfThisProcess(), onlyB);
  b.ClearGlyphCache();
  b.PrefetchGlyphs(spec, kMixed);
  EXPECT_TRUE(Lay(spec, kMixed, b) == reference);
}

}  // namespace
}  // namespace tavok::font
