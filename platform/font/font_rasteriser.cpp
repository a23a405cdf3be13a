#include "platform/font/font_rasteriser.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/log.h"
#include "platform/font/face_resolver.h"
#include "platform/font/glyph_render.h"
#include "platform/font/glyph_workers.h"
#include "platform/core/cp932.h"

namespace tavok::font {
namespace {

// The glyph cache is emptied when it grows past this many glyphs (a long game
// in several sizes stays far below it; the bound only caps memory).
constexpr size_t kMaxCachedGlyphs = 32768;
// ... or past this many bytes of coverage, checked at the start of a run.
constexpr size_t kMaxCachedBytes = size_t(256) << 20;
// A prefetch with fewer glyphs to render than this renders them here: waking
// the workers would cost more than it saves.
constexpr size_t kMinParallelGlyphs = 6;

struct GlyphKey {
  int faceId, cellHeight, weight;
  bool italic;
  char32_t code;
  bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    uint64_t h = static_cast<uint64_t>(k.code) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(k.faceId) << 48) ^ (static_cast<uint64_t>(k.cellHeight) << 24) ^
         (static_cast<uint64_t>(k.weight) << 4) ^ (k.italic ? 1u : 0u);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

struct FaceEntry {
  SizedFace sized;
  std::string file;  // where the face came from, for the workers' own faces
  int index = 0;
  int id = 0;
  int cellUnits = 1;  // ascender - descender in font units
  int ascenderUnits = 0;
  bool workerFailureLogged = false;  // a worker could not open the file: said once
};

int NormalWeight(int weight) { return weight <= 0 ? 400 : std::min(weight, 1000); }

// Scripts choose text sizes freely; a cell is kept to kMaxCellHeight so that a
// wild size costs a large glyph, not minutes of rasterising and gigabytes.
int CellHeight(const FontSpec& spec) { return std::clamp(spec.cellHeight, 1, kMaxCellHeight); }

}  // namespace

class FontRasteriser::Impl {
 public:
  Impl() = default;
  explicit Impl(std::shared_ptr<FaceResolver> faces) : faces(std::move(faces)) {}
  ~Impl() {
    workers_.reset();  // the workers end first (they keep faces of their own)
    glyphs_.clear();
    for (auto& f : faces_)
      if (f->sized.face) FT_Done_Face(f->sized.face);
    if (library_) FT_Done_FreeType(library_);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The face for a Shift-JIS face name, or null when no font could be opened.
  FaceEntry* Face(std::string_view faceSjis) {
    auto it = byName_.find(std::string(faceSjis));
    if (it != byName_.end()) return it->second;
    FaceEntry* entry = Open(faceSjis);
    byName_.emplace(std::string(faceSjis), entry);
    return entry;
  }

  const Glyph* GlyphFor(FaceEntry* f, int cellHeight, int weight, bool italic, char32_t code) {
    GlyphKey key{f->id, cellHeight, weight, italic, code};
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    if (glyphs_.size() >= maxGlyphs_) ClearGlyphs();
    ++stats_.renderedHere;
    return Insert(key, Render(f, key));
  }

  // Renders the glyphs of `codes` that are not cached, on the workers when
  // there are enough of them, and caches them all here.
  void Prefetch(FaceEntry* f, int cellHeight, int weight, bool italic, std::u32string_view codes) {
    // Room for the whole run first, so that caching it never empties the
    // cache under glyphs of the run already cached; a run longer than the
    // cache is prefetched in part (DrawRun draws it a glyph at a time anyway).
    codes = codes.substr(0, maxGlyphs_ - 1);
    std::vector<GlyphKey>& missing = missingScratch_;
    CollectMissing(f, cellHeight, weight, italic, codes, missing);
    if (missing.empty()) return;
    if (!Fits(missing.size())) {
      ClearGlyphs();
      CollectMissing(f, cellHeight, weight, italic, codes, missing);
    }
    if (missing.size() < kMinParallelGlyphs) {
      for (const GlyphKey& key : missing) GlyphFor(f, key.cellHeight, key.weight, key.italic, key.code);
      return;
    }
    std::vector<GlyphJob> jobs(missing.size());
    for (size_t i = 0; i < missing.size(); ++i)
      jobs[i] = {&f->file, f->index, Request(f, missing[i])};
    std::vector<GlyphJobResult> results(missing.size());
    std::vector<char> renderedHere(missing.size(), 0);
    Workers().Run(jobs, results, [&](size_t i) {
      results[i].status = RenderGlyph(f->sized, jobs[i].request, results[i].glyph);
      results[i].rendered = true;
      renderedHere[i] = 1;
    });
    for (size_t i = 0; i < missing.size(); ++i) {
      GlyphJobResult& r = results[i];
      if (renderedHere[i]) {
        ++stats_.renderedHere;
      } else if (r.rendered) {
        ++stats_.renderedByWorkers;
      } else {
        if (!f->workerFailureLogged) {
          TV_WARN("font", "a glyph worker cannot open %s; rendering on the main thread", f->file.c_str());
          f->workerFailureLogged = true;
        }
        ++stats_.renderedHere;
        Insert(missing[i], Render(f, missing[i]));
        continue;
      }
      if (r.status == RenderStatus::kCannotSize) WarnCannotSize(missing[i].cellHeight);
      Insert(missing[i], std::move(r.glyph));
    }
  }

  void ClearGlyphs() {
    glyphs_.clear();
    cachedBytes_ = 0;
  }
  // Makes room for `count` new glyphs now, so that none of the next `count`
  // lookups empties the cache under glyphs already handed out.
  void MakeRoom(size_t count) {
    if (!Fits(count)) ClearGlyphs();
  }
  bool Fits(size_t count) const { return glyphs_.size() + count < maxGlyphs_ && cachedBytes_ < maxBytes_; }
  bool Cached(const FaceEntry* f, int cellHeight, int weight, bool italic, char32_t code) const {
    return glyphs_.contains(GlyphKey{f->id, cellHeight, weight, italic, code});
  }
  // Whether `count` glyphs fit in the cache at once.
  bool Holds(size_t count) const { return count < maxGlyphs_; }

  void SetLimits(size_t maxGlyphs, size_t maxBytes) {
    maxGlyphs_ = maxGlyphs ? maxGlyphs : kMaxCachedGlyphs;
    maxBytes_ = maxBytes ? maxBytes : kMaxCachedBytes;
    ClearGlyphs();
  }
  GlyphCacheStats Stats() const {
    GlyphCacheStats s = stats_;
    s.glyphs = glyphs_.size();
    s.bytes = cachedBytes_;
    return s;
  }

  // The pool, its threads started on first use.
  GlyphWorkerPool& Workers() {
    if (!workers_) workers_ = std::make_unique<GlyphWorkerPool>();
    return *workers_;
  }

  static int Ascent(const FaceEntry* f, int cellHeight) {
    return static_cast<int>((static_cast<int64_t>(cellHeight) * f->ascenderUnits * 2 + f->cellUnits) /
                            (2 * f->cellUnits));
  }

 private:
  // FreeType starts with the first face asked for, so an engine that shows
  // no text never pays for it.
  bool EnsureLibrary() {
    if (library_) return true;
    if (libraryFailed_) return false;
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      libraryFailed_ = true;
      TV_ERROR("font", "FreeType could not be initialised");
      return false;
    }
    return true;
  }

  FaceEntry* Open(std::string_view faceSjis) {
    if (!EnsureLibrary()) return nullptr;
    std::string utf8 = cp932::ToUtf8Lenient(faceSjis);
    ResolvedFace r = faces->Resolve(utf8);
    if (r.file.empty()) return nullptr;
    std::string fileKey = r.file + "#" + std::to_string(r.index);
    if (auto it = byFile_.find(fileKey); it != byFile_.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, r.file.c_str(), r.index, &face) != 0) {
      TV_ERROR("font", "cannot open font file %s for face \"%s\"", r.file.c_str(), utf8.c_str());
      byFile_.emplace(fileKey, nullptr);
      return nullptr;
    }
    auto entry = std::make_unique<FaceEntry>();
    entry->sized.face = face;
    entry->file = r.file;
    entry->index = r.index;
    entry->id = static_cast<int>(faces_.size());
    entry->ascenderUnits = face->ascender;
    entry->cellUnits = std::max(1, face->ascender - face->descender);
    if (face->ascender <= 0) {  // faces without metrics: treat the em as the cell
      entry->ascenderUnits = face->units_per_EM * 7 / 8;
      entry->cellUnits = std::max<int>(1, face->units_per_EM);
    }
    TV_DEBUG("font", "face \"%s\" -> %s (%s)", utf8.c_str(), r.file.c_str(), r.family.c_str());
    FaceEntry* raw = entry.get();
    faces_.push_back(std::move(entry));
    byFile_.emplace(fileKey, raw);
    return raw;
  }

  // The distinct glyphs of `codes` not cached, into `out`.
  void CollectMissing(const FaceEntry* f, int cellHeight, int weight, bool italic, std::u32string_view codes,
                      std::vector<GlyphKey>& out) const {
    out.clear();
    for (char32_t c : codes)
      if (GlyphKey key{f->id, cellHeight, weight, italic, c}; !glyphs_.contains(key)) out.push_back(key);
    std::sort(out.begin(), out.end(), [](const GlyphKey& a, const GlyphKey& b) { return a.code < b.code; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  static GlyphRequest Request(const FaceEntry* f, const GlyphKey& key) {
    return {f->cellUnits, key.cellHeight, key.weight, key.italic, key.code};
  }
  static void WarnCannotSize(int cellHeight) { TV_WARN("font", "cannot size face to %d px", cellHeight); }

  Glyph Render(FaceEntry* f, const GlyphKey& key) {
    Glyph g;
    if (RenderGlyph(f->sized, Request(f, key), g) == RenderStatus::kCannotSize) WarnCannotSize(key.cellHeight);
    return g;
  }

  const Glyph* Insert(const GlyphKey& key, Glyph g) {
    cachedBytes_ += g.coverage.size();
    return &glyphs_.emplace(key, std::move(g)).first->second;
  }

  FT_Library library_ = nullptr;
  bool libraryFailed_ = false;
  std::vector<std::unique_ptr<FaceEntry>> faces_;
  std::map<std::string, FaceEntry*> byFile_;
  std::unordered_map<std::string, FaceEntry*> byName_;
  std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
  size_t cachedBytes_ = 0;
  size_t maxGlyphs_ = kMaxCachedGlyphs, maxBytes_ = kMaxCachedBytes;
  GlyphCacheStats stats_;
  std::vector<GlyphKey> missingScratch_;
  std::unique_ptr<GlyphWorkerPool> workers_;

 public:
  std::shared_ptr<FaceResolver> faces = std::make_shared<FaceResolver>();
};

FontRasteriser::FontRasteriser() : impl_(std::make_unique<Impl>()) {}
FontRasteriser::FontRasteriser(std::shared_ptr<FaceResolver> faces)
    : impl_(std::make_unique<Impl>(faces ? std::move(faces) : std::make_shared<FaceResolver>())) {}

const std::shared_ptr<FaceResolver>& FontRasteriser::Faces() const { return impl_->faces; }
FontRasteriser::~FontRasteriser() = default;

RunMetrics FontRasteriser::MeasureRun(const FontSpec& spec, std::string_view sjis) {
  RunMetrics m;
  int cell = CellHeight(spec);
  m.height = cell;
  Impl& r = *impl_;
  FaceEntry* f = r.Face(spec.face);
  if (!f) return m;
  m.ascent = Impl::Ascent(f, cell);
  m.descent = cell - m.ascent;
  int weight = NormalWeight(spec.weight);
  for (char32_t c : cp932::DecodeLenient(sjis)) m.width += r.GlyphFor(f, cell, weight, spec.italic, c)->advance;
  return m;
}

void FontRasteriser::ClearGlyphCache() { impl_->ClearGlyphs(); }

void FontRasteriser::PrefetchGlyphs(const FontSpec& spec, std::string_view sjis) {
  Impl& r = *impl_;
  FaceEntry* f = r.Face(spec.face);
  if (!f) return;
  r.Prefetch(f, CellHeight(spec), NormalWeight(spec.weight), spec.italic, cp932::DecodeLenient(sjis));
}

GlyphCacheStats FontRasteriser::GetGlyphCacheStats() const { return impl_->Stats(); }

size_t FontRasteriser::GlyphWorkerCount() { return impl_->Workers().size(); }

void FontRasteriser::SetGlyphCacheLimitsForTesting(size_t maxGlyphs, size_t maxBytes) {
  impl_->SetLimits(maxGlyphs, maxBytes);
}

bool FontRasteriser::LayOutRun(const FontSpec& spec, std::string_view sjis, int penX, int penY, std::vector<PlacedGlyph>& out) {
  out.clear();
  int cell = CellHeight(spec);
  Impl& r = *impl_;
  FaceEntry* f = r.Face(spec.face);
  if (!f) return false;
  const int baseline = penY + Impl::Ascent(f, cell);
  const int weight = NormalWeight(spec.weight);
  const std::u32string codes = cp932::DecodeLenient(sjis);
  // Every bitmap handed out must stay cached until the caller is done, so a
  // run the cache cannot hold at once is left to DrawRun.
  if (!r.Holds(codes.size())) return false;
  size_t missing = 0;  // counting a repeated character each time errs on the safe side
  for (char32_t c : codes) missing += r.Cached(f, cell, weight, spec.italic, c) ? 0 : 1;
  r.MakeRoom(missing);
  for (char32_t c : codes) {
    const Glyph* g = r.GlyphFor(f, cell, weight, spec.italic, c);
    if (g->width > 0 && g->rows > 0)
      out.push_back({penX + g->left, baseline - g->top, g->width, g->rows, g->coverage.data()});
    penX += g->advance;
  }
  return true;
}

void FontRasteriser::DrawRun(const FontSpec& spec, std::string_view sjis, int penX, int penY, uint8_t* pixels, int pitch,
             int width, int height, uint8_t level) {
  int cell = CellHeight(spec);
  Impl& r = *impl_;
  FaceEntry* f = r.Face(spec.face);
  if (!f) return;
  const int baseline = penY + Impl::Ascent(f, cell);
  const int weight = NormalWeight(spec.weight);
  r.MakeRoom(0);
  uint8_t scale[256];
  for (int v = 0; v < 256; ++v) scale[v] = static_cast<uint8_t>((v * level + 127) / 255);
  for (char32_t c : cp932::DecodeLenient(sjis)) {
    const Glyph* g = r.GlyphFor(f, cell, weight, spec.italic, c);
    const int x0 = penX + g->left, y0 = baseline - g->top;
    const int xs = std::max(0, -x0), xe = std::min(g->width, width - x0);
    for (int gy = std::max(0, -y0); gy < g->rows && y0 + gy < height; ++gy) {
      const uint8_t* src = g->coverage.data() + static_cast<size_t>(gy) * g->width;
      uint8_t* dst = pixels + static_cast<ptrdiff_t>(y0 + gy) * pitch + x0;
      for (int gx = xs; gx < xe; ++gx) {
        const uint8_t v = scale[src[gx]];
        if (v > dst[gx]) dst[gx] = v;
      }
    }
    penX += g->advance;
  }
}

}  // namespace tavok::font
