// Text drawing costs: one character with its outline (what the typewriter does
// per character per frame while it fades in), and a whole page typed at once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "graphics/nx/nx_surface.h"
#include "text/message_typewriter.h"
#include "text/text_drawers.h"
#include "text/text_raster.h"

namespace tavok {
namespace {

const char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"

// The raster (masks and scratch) these draw with, as a text state owns one.
TextRaster& Raster() {
  static TextRaster raster;
  return raster;
}

std::unique_ptr<CNxSurface> MakeSurface() {
  auto s = std::make_unique<CNxSurface>(32);
  s->Create(800, 600);
  return s;
}

void BM_CharacterWithOutline(benchmark::State& state) {
  auto surface = MakeSurface();
  NxRect dirty = kEmptyTextRect;
  const ColourPair colours{0xFFFFFFFF, 0xFF000000};
  for (auto _ : state)
    DrawShadowedText(Raster(), *surface, TextDrawer::kMessage, kGothic, colours, 100, 100, 24, "\x8A\xBF", 0, &dirty);
}
BENCHMARK(BM_CharacterWithOutline);

// The text side of one outlined character: the font built per call and the
// five cached coverage lookups, without the blits.
void BM_CharacterCoverageOnly(benchmark::State& state) {
  for (auto _ : state) {
    CNxFont font;
    SetupDrawerFont(font, 24, kGothic);
    benchmark::DoNotOptimize(GetTextExtent(Raster(), font, true, "\x8A\xBF"));
    for (int pass = 0; pass < 5; ++pass) benchmark::DoNotOptimize(&Raster().Coverage(font, true, "\x8A\xBF"));
  }
}
BENCHMARK(BM_CharacterCoverageOnly);

// Draws what the typewriter asks for into a real surface.
class SurfaceOutput final : public MessageOutput {
 public:
  explicit SurfaceOutput(CNxSurface& s) : surface_(s) {}
  void DrawText(const ColourPair& c, int x, int y, int size, std::string_view text) override {
    DrawShadowedText(Raster(), surface_, TextDrawer::kMessage, kGothic, c, x, y, size, text, 0, &dirty_);
  }
  void DrawGaiji(int, int, int, std::string_view) override {}
  void PrepareText(int size, std::string_view text) override {
    PrefetchDrawerText(Raster(), TextDrawer::kMessage, kGothic, size, text, 0);
  }
  void ClearSurface() override { ClearTextRect(surface_, dirty_); }
  void ShowWindow(bool) override {}
  void ShowLayer(int, bool) override {}
  void SetLayerOpacity(int, double) override {}

 private:
  CNxSurface& surface_;
  NxRect dirty_ = kEmptyTextRect;
};

// 40 x 4 full-width characters, all different.
std::string Page(int offset) {
  std::string s;
  for (int i = 0; i < 160; ++i) {
    int code = 0x889F + offset + i;  // a run of level-1 kanji
    if ((code & 0xFF) > 0xFC || (code & 0xFF) < 0x40) code += 0x43;
    s += static_cast<char>(code >> 8);
    s += static_cast<char>(code & 0xFF);
  }
  return s;
}

enum class Caches { kWarm, kCold, kGlyphsOnly };

void TypePage(benchmark::State& state, Caches caches) {
  auto surface = MakeSurface();
  TextState ts;
  ts.output = std::make_unique<SurfaceOutput>(*surface);
  ts.window.textX = 20;
  ts.window.textY = 440;
  ts.window.fontSize = ts.window.baseFontSize = 24;
  ts.window.charsPerLine = 80;
  ts.window.maxLines = 4;
  for (auto& c : ts.colourTable) c = {0xFFFFFFFF, 0xFF000000};
  MessageEnv env;
  env.fontFace = kGothic;
  int32_t active = 0;
  const std::string text = Page(0);
  for (auto _ : state) {
    if (caches != Caches::kWarm) {
      // Every glyph and mask forgotten, so each iteration rasterises the whole
      // page anew (faces stay open, as they do in a running game); or only
      // the masks, the glyphs rendered ahead outside the timing.
      state.PauseTiming();
      ClearTextCaches(Raster());
      if (caches == Caches::kGlyphsOnly) PrefetchDrawerText(Raster(), TextDrawer::kMessage, kGothic, 24, text, 0);
      state.ResumeTiming();
    }
    StartMessageText(ts, env, active, text, 1);
    TypeMessageText(ts, env, active);
    benchmark::DoNotOptimize(ts.message.line);
  }
}
void BM_TypePageCached(benchmark::State& state) { TypePage(state, Caches::kWarm); }
void BM_TypePageCold(benchmark::State& state) { TypePage(state, Caches::kCold); }
void BM_TypePageMasksCold(benchmark::State& state) { TypePage(state, Caches::kGlyphsOnly); }
BENCHMARK(BM_TypePageCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypePageCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypePageMasksCold)->Unit(benchmark::kMicrosecond);

// The glyph side of a cold page alone: its 160 glyphs rendered ahead on the
// glyph workers, at one weight (outline) or two (heavy drop shadow). Wall
// time is what counts here: the work is on other threads.
void BM_PrefetchPageCold(benchmark::State& state) {
  const std::string text = Page(0);
  for (auto _ : state) {
    state.PauseTiming();
    ClearTextCaches(Raster());
    state.ResumeTiming();
    PrefetchDrawerText(Raster(), TextDrawer::kMessage, kGothic, 24, text, static_cast<int>(state.range(0)));
  }
}
BENCHMARK(BM_PrefetchPageCold)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the hint costs when every glyph is cached already (each message typed
// again pays it): lookups only.
void BM_PrefetchPageCached(benchmark::State& state) {
  const std::string text = Page(0);
  PrefetchDrawerText(Raster(), TextDrawer::kMessage, kGothic, 24, text, 0);
  for (auto _ : state) PrefetchDrawerText(Raster(), TextDrawer::kMessage, kGothic, 24, text, 0);
}
BENCHMARK(BM_PrefetchPageCached)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavok
