#include "platform/font/font_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/log.h"
#include "platform/font/face_resolver.h"
#include "platform/font/sjis_codec.h"

namespace tavok::font {
namespace {

// The glyph cache is emptied when it grows past this many glyphs (a long game
// in several sizes stays far below it; the bound only caps memory).
constexpr size_t kMaxCachedGlyphs = 32768;
// ... or past this many bytes of coverage, checked at the start of a run.
constexpr size_t kMaxCachedBytes = size_t(256) << 20;
constexpr int kUnhintedFrom = 48;  // cell heights from which glyphs are not hinted

struct Glyph {
  int advance = 0;  // pixels
  int left = 0;     // bitmap offset from the pen
  int top = 0;      // bitmap top above the baseline
  int width = 0, rows = 0;
  std::vector<uint8_t> coverage;  // rows × width, 0..255
};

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
  FT_Face face = nullptr;
  int id = 0;
  int cellUnits = 1;  // ascender - descender in font units
  int ascenderUnits = 0;
  int currentEm26 = -1;  // size last requested from FreeType
};

class Rasteriser {
 public:
  static Rasteriser& Get() {
    static Rasteriser r;
    return r;
  }
  ~Rasteriser() {
    glyphs_.clear();
    for (auto& f : faces_)
      if (f->face) FT_Done_Face(f->face);
    if (library_) FT_Done_FreeType(library_);
  }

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
    if (glyphs_.size() >= kMaxCachedGlyphs) ClearGlyphs();
    Glyph g = Render(f, cellHeight, weight, italic, code);
    cachedBytes_ += g.coverage.size();
    return &glyphs_.emplace(key, std::move(g)).first->second;
  }

  void ClearGlyphs() {
    glyphs_.clear();
    cachedBytes_ = 0;
  }
  // Makes room for `count` new glyphs now, so that none of the next `count`
  // lookups empties the cache under glyphs already handed out.
  void MakeRoom(size_t count) {
    if (glyphs_.size() + count >= kMaxCachedGlyphs || cachedBytes_ >= kMaxCachedBytes) ClearGlyphs();
  }

  static int Ascent(const FaceEntry* f, int cellHeight) {
    return static_cast<int>((static_cast<int64_t>(cellHeight) * f->ascenderUnits * 2 + f->cellUnits) /
                            (2 * f->cellUnits));
  }

 private:
  Rasteriser() {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      TV_ERROR("font", "FreeType could not be initialised");
    }
  }

  FaceEntry* Open(std::string_view faceSjis) {
    if (!library_) return nullptr;
    std::string utf8 = Cp932ToUtf8(faceSjis);
    ResolvedFace r = ResolveFace(utf8);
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
    entry->face = face;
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

  Glyph Render(FaceEntry* f, int cellHeight, int weight, bool italic, char32_t code) {
    Glyph g;
    FT_Face face = f->face;
    // Em size that makes ascender + descender equal the cell height, in 26.6.
    int em26 = static_cast<int>(static_cast<int64_t>(cellHeight) * 64 * face->units_per_EM / f->cellUnits);
    if (em26 != f->currentEm26) {
      FT_Size_RequestRec req{FT_SIZE_REQUEST_TYPE_NOMINAL, em26, em26, 0, 0};
      if (FT_Request_Size(face, &req) != 0) {
        TV_WARN("font", "cannot size face to %d px", cellHeight);
        return g;
      }
      f->currentEm26 = em26;
    }
    FT_UInt index = FT_Get_Char_Index(face, code);
    // Large sizes (the four-times fonts of smoothed text) need no hinting, and
    // skipping it is several times faster.
    const FT_Int32 hinting = cellHeight >= kUnhintedFrom ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_LIGHT;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | hinting) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    g.advance = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (italic) {
        FT_Matrix shear{0x10000, 0x366A, 0, 0x10000};  // about 12 degrees
        FT_Outline_Transform(&slot->outline, &shear);
      }
      if (weight >= 600) {
        // Heavier weights thicken the strokes sideways only (as a synthetic
        // bold does), at 1000 by 1/16 of the em, so rows stay where they were.
        FT_Pos strength = static_cast<FT_Pos>(static_cast<int64_t>(em26) * (weight - 400) / 600 / 16);
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        FT_Outline_Translate(&slot->outline, -strength / 2, 0);
      }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      std::copy(src, src + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
    }
    return g;
  }

  FT_Library library_ = nullptr;
  std::vector<std::unique_ptr<FaceEntry>> faces_;
  std::map<std::string, FaceEntry*> byFile_;
  std::unordered_map<std::string, FaceEntry*> byName_;
  std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
  size_t cachedBytes_ = 0;
};

int NormalWeight(int weight) { return weight <= 0 ? 400 : std::min(weight, 1000); }

// Scripts choose text sizes freely; a cell is kept to kMaxCellHeight so that a
// wild size costs a large glyph, not minutes of rasterising and gigabytes.
int CellHeight(const FontSpec& spec) { return std::clamp(spec.cellHeight, 1, kMaxCellHeight); }

}  // namespace

RunMetrics MeasureRun(const FontSpec& spec, std::string_view sjis) {
  RunMetrics m;
  int cell = CellHeight(spec);
  m.height = cell;
  Rasteriser& r = Rasteriser::Get();
  FaceEntry* f = r.Face(spec.face);
  if (!f) return m;
  m.ascent = Rasteriser::Ascent(f, cell);
  m.descent = cell - m.ascent;
  int weight = NormalWeight(spec.weight);
  for (char32_t c : DecodeCp932(sjis)) m.width += r.GlyphFor(f, cell, weight, spec.italic, c)->advance;
  return m;
}

void ClearGlyphCache() { Rasteriser::Get().ClearGlyphs(); }

bool LayOutRun(const FontSpec& spec, std::string_view sjis, int penX, int penY, std::vector<PlacedGlyph>& out) {
  out.clear();
  int cell = CellHeight(spec);
  Rasteriser& r = Rasteriser::Get();
  FaceEntry* f = r.Face(spec.face);
  if (!f) return false;
  const int baseline = penY + Rasteriser::Ascent(f, cell);
  const int weight = NormalWeight(spec.weight);
  const std::u32string codes = DecodeCp932(sjis);
  r.MakeRoom(codes.size());
  for (char32_t c : codes) {
    const Glyph* g = r.GlyphFor(f, cell, weight, spec.italic, c);
    if (g->width > 0 && g->rows > 0)
      out.push_back({penX + g->left, baseline - g->top, g->width, g->rows, g->coverage.data()});
    penX += g->advance;
  }
  return true;
}

void DrawRun(const FontSpec& spec, std::string_view sjis, int penX, int penY, uint8_t* pixels, int pitch,
             int width, int height, uint8_t level) {
  int cell = CellHeight(spec);
  Rasteriser& r = Rasteriser::Get();
  FaceEntry* f = r.Face(spec.face);
  if (!f) return;
  const int baseline = penY + Rasteriser::Ascent(f, cell);
  const int weight = NormalWeight(spec.weight);
  r.MakeRoom(0);
  uint8_t scale[256];
  for (int v = 0; v < 256; ++v) scale[v] = static_cast<uint8_t>((v * level + 127) / 255);
  for (char32_t c : DecodeCp932(sjis)) {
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
