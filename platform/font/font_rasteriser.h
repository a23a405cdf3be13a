#pragma once
// Text rasterising for the engine's surfaces: measures and draws runs of
// Shift-JIS text with FreeType, in the fonts the face resolver picks.
//
// The cell height of a font (what a positive Windows lfHeight asks for) is
// the face's ascender plus descender; the Japanese faces games name are
// designed with that sum equal to the em, so a full-width character is as
// wide as the cell is high.
//
// A FontRasteriser owns its FreeType library, its face resolver (fontconfig
// configuration), its open faces, its cache of rendered glyphs and its glyph
// workers; the engine's text state owns one, so two engines in one process
// share none of it. Constructing one costs
// nothing: FreeType starts with the first run measured or drawn, the workers
// with the first prefetch that needs them, and both end with the object.
// Faces, their sizes and rendered glyphs stay cached for its life, so callers
// may build a font description per call at no cost.
//
// Thread compatible: call from one thread (the engine's main thread; the
// movie thread draws no text). PrefetchGlyphs renders on the workers but
// returns only when they are done, so callers still see one thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavok::font {

class FaceResolver;

// The largest cell the rasteriser renders: the four-times font of 600-pixel
// text. Larger requests are drawn at this size.
inline constexpr int kMaxCellHeight = 2400;

struct FontSpec {
  std::string face;    // face name as games store it: Shift-JIS, at most 31 bytes
  int cellHeight = 0;  // pixels; kept to 1..kMaxCellHeight
  int weight = 0;      // Windows weight 0..1000; 0 means normal (400)
  bool italic = false;
};

struct RunMetrics {
  int width = 0;    // sum of the advances, pixels
  int height = 0;   // the cell height
  int ascent = 0;   // baseline below the cell top, pixels
  int descent = 0;  // height - ascent
};

// One glyph of a laid-out run: its coverage bitmap (0..255, `width` bytes a
// row) with its top-left at (x, y) in the coordinates DrawRun draws in.
struct PlacedGlyph {
  int x = 0, y = 0, width = 0, rows = 0;
  const uint8_t* coverage = nullptr;
};

struct GlyphCacheStats {
  size_t glyphs = 0;  // cached now
  size_t bytes = 0;   // of coverage cached now
  uint64_t renderedHere = 0;       // glyphs rendered on the calling thread, ever
  uint64_t renderedByWorkers = 0;  // glyphs rendered by the prefetch workers, ever
};

class FontRasteriser {
 public:
  FontRasteriser();
  // Opens faces through `faces` (null: a resolver of its own).
  explicit FontRasteriser(std::shared_ptr<FaceResolver> faces);
  ~FontRasteriser();
  FontRasteriser(const FontRasteriser&) = delete;
  FontRasteriser& operator=(const FontRasteriser&) = delete;

  // Measures a Shift-JIS run.
  RunMetrics MeasureRun(const FontSpec& spec, std::string_view sjis);

  // Draws a Shift-JIS run into an 8-bit buffer whose row 0 is the top: the
  // cell's top-left is at (penX, penY). Each sample becomes
  // max(old, coverage × level / 255) rounded, so a fully covered sample gets
  // exactly `level`. Pixels outside (0, 0, width, height) are not touched.
  void DrawRun(const FontSpec& spec, std::string_view sjis, int penX, int penY, uint8_t* pixels, int pitch,
               int width, int height, uint8_t level);

  // The glyphs DrawRun would draw for the same arguments, in order (empty
  // bitmaps left out). The bitmaps stay valid until the next call of any
  // function here. Returns false when the face cannot be opened, or when the
  // run has more characters than the glyph cache holds at once (DrawRun
  // draws such a run).
  bool LayOutRun(const FontSpec& spec, std::string_view sjis, int penX, int penY, std::vector<PlacedGlyph>& out);

  // Forgets every rendered glyph (faces stay open). For measuring cold text.
  void ClearGlyphCache();

  // Renders the glyphs of a run that are not cached yet, spread over the
  // worker threads, and caches them, so that measuring and drawing the run
  // afterwards renders nothing. A speed hint only: the glyphs are the very
  // bytes the other calls would render. Makes room for the whole run first,
  // so glyphs of the run already cached stay cached; a run longer than the
  // cache holds is prefetched in part.
  void PrefetchGlyphs(const FontSpec& spec, std::string_view sjis);

  GlyphCacheStats GetGlyphCacheStats() const;

  // The resolver faces are found through; shared, so whatever else of the
  // same engine resolves faces (the window's menus) loads no second
  // fontconfig configuration.
  const std::shared_ptr<FaceResolver>& Faces() const;

  // Threads the prefetch runs beside the caller (starting them if they have
  // not started yet).
  size_t GlyphWorkerCount();

  // Lowers the cache bounds (0: the built-in bound) and empties the cache, so
  // tests can reach them with a handful of glyphs.
  void SetGlyphCacheLimitsForTesting(size_t maxGlyphs, size_t maxBytes);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavok::font
