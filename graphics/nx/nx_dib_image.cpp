// The DIB view and the conversion between DIB depths.
#include "graphics/nx/nx_dib_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/log.h"
#include "graphics/nx/nx_kernels.h"

namespace tavok {

// Presents a packed bitmap as rows that are read the same way whether stored top-down or
// bottom-up, and converts pixels between depths. Attach validates a header, works out the length
// of its colour table and sets topRow and the signed pitch, from which Row() later finds each
// line. ConvertDib relies on that for both pictures: it moves whole rows for some depth pairs and
// otherwise goes pixel by pixel through PixelSource and StoreIndex. A view frees its header only
// if it was attached with ownership, and pixel bits passed in separately stay with the caller.
CNxDIBImage::~CNxDIBImage() { Detach(); }

// The fields are cleared after the free, so a second call, or the destructor after an explicit
// Detach, has nothing left to release.
void CNxDIBImage::Detach() {
  if (ownsHeader && header) FreeDibHeader(header);
  header = nullptr;
  topRow = bits = nullptr;
  colourCount = pitch = ownsHeader = 0;
}

NxBitmapInfoHeader* AllocateDibHeader(int colourEntries) {
  size_t size = sizeof(NxBitmapInfoHeader) + size_t(std::max(colourEntries, 0)) * 4;
  // aligned_alloc wants a size that is a multiple of the alignment: 256 entries need 40 + 1024 =
  // 1064 bytes, rounded up to 1072.
  void* p = std::aligned_alloc(16, (size + 15) / 16 * 16);
  if (!p) return nullptr;
  std::memset(p, 0, size);
  // Constructing the header over the zeroed block restores its defaults, such as biSize 40 and
  // biPlanes 1, while the table behind it stays zero.
  return new (p) NxBitmapInfoHeader();
}

void FreeDibHeader(NxBitmapInfoHeader* header) { std::free(header); }

int CNxDIBImage::Attach(NxBitmapInfoHeader* h, uint8_t* pixelBits, bool takeOwnership) {
  if (!h || h->biSize < 40 || (h->biCompression != kBiRgb && h->biCompression != kBiBitfields)) return 0;
  const int bpp = h->biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  int32_t count = 0;
  // A zero biClrUsed means a full table, so 8 bits gives 256 entries. At 16 and 32 bits the three
  // bitfield masks count as entries too, which puts the pixels of a 40-byte header at 40 + 12 =
  // 52.
  if (bpp <= 8) count = h->biClrUsed ? int32_t(h->biClrUsed) : (1 << bpp);
  else if (bpp == 16 || bpp == 32) count = int32_t(h->biClrUsed) + (h->biCompression == kBiBitfields ? 3 : 0);
  // Done only after every check has passed, so a rejected header leaves the current view as it
  // was.
  Detach();
  header = h;
  ownsHeader = takeOwnership ? 1 : 0;
  colourCount = count;
  bits = pixelBits ? pixelBits : reinterpret_cast<uint8_t*>(h) + h->biSize + size_t(count) * 4;
  const int64_t stride = DibStride(bpp, h->biWidth);
  if (h->biHeight < 0) {
    topRow = bits;
    pitch = int32_t(stride);
  } else {
    // Bottom-up rows: the top line is stored last and the pitch is negative. With height 3 and
    // stride 16, topRow is bits + 32 and Row(2) lands on bits.
    topRow = bits + (h->biHeight > 0 ? int64_t(h->biHeight - 1) * stride : 0);
    pitch = int32_t(-stride);
  }
  return 1;
}

namespace {

// Reads one source pixel either as a colour-table index or as a BGRA colour.
struct PixelSource {
  const CNxDIBImage& img;
  int bpp;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // red, green, blue for 16 bits
  int shifts[3] = {10, 5, 0};
  uint32_t maxv[3] = {31, 31, 31};

  explicit PixelSource(const CNxDIBImage& i) : img(i), bpp(i.BitCount()) {
    if (bpp == 16 && i.header->biCompression == kBiBitfields) {
      // With bitfields the masks stand where the colour table would start, in the order red,
      // green, blue.
      const uint32_t* m = i.Colours();
      for (int c = 0; c < 3; ++c) {
        masks[c] = m[c];
        // The builtin is undefined for zero, so an empty mask gets shift 0. A green mask of 0x07E0
        // gives shift 5 and a maximum of 63.
        shifts[c] = masks[c] ? __builtin_ctz(masks[c]) : 0;
        maxv[c] = masks[c] >> shifts[c];
      }
    }
  }
  uint32_t Index(const uint8_t* row, int x) const {
    switch (bpp) {
      // The leftmost pixel sits in the highest bit, or in the high nibble for 4 bits.
      case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
      case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
      default: return row[x];
    }
  }
  // 0xAARRGGBB with alpha 255, except a 32-bit source keeps its alpha.
  uint32_t Colour(const uint8_t* row, int x) const {
    switch (bpp) {
      case 1: case 4: case 8: {
        uint32_t i = Index(row, x);
        // An index beyond the table becomes a grey of that value: 200 gives 0xC8C8C8.
        uint32_t c = int32_t(i) < img.colourCount ? img.Colours()[i] : (i * 0x010101u);
        return c | 0xFF000000u;
      }
      case 16: {
        uint32_t v = uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
        uint32_t ch[3];
        for (int c = 0; c < 3; ++c) {
          uint32_t raw = (v & masks[c]) >> shifts[c];
          // Scales to 0..255, so 16 of 31 becomes 131; a channel with an empty mask reads as 0
          // instead of dividing by zero.
          ch[c] = maxv[c] ? raw * 255 / maxv[c] : 0;
        }
        return 0xFF000000u | (ch[0] << 16) | (ch[1] << 8) | ch[2];
      }
      case 24: return 0xFF000000u | (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
      default: {
        const uint8_t* p = row + 4 * x;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
      }
    }
  }
};

void StoreIndex(uint8_t* row, int bpp, int x, uint32_t index) {
  switch (bpp) {
    case 1: {
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      // Read and written back, because the byte also holds neighbouring pixels.
      row[x >> 3] = uint8_t((index & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
      break;
    }
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = uint8_t((row[x >> 1] & ~(0xF << shift)) | ((index & 15) << shift));
      break;
    }
    default: row[x] = uint8_t(index);
  }
}

// An indexed source never goes to a narrower index, since indexes are carried over unchanged. 16
// bits is a destination only for a 16-bit source, as nothing here packs a colour into 16 bits.
bool Supported(int s, int d) {
  switch (s) {
    case 1: return d == 1 || d == 4 || d == 8 || d == 24 || d == 32;
    case 4: return d == 4 || d == 8 || d == 24 || d == 32;
    case 16: return d == 8 || d == 16 || d == 24 || d == 32;
    case 8: case 24: case 32: return d == 8 || d == 24 || d == 32;
  }
  return false;
}

}  // namespace

int ConvertDib(const CNxDIBImage& dst, const CNxDIBImage& src) {
  if (!dst.header || !src.header) return 0;
  const int sb = src.BitCount(), db = dst.BitCount();
  if (!Supported(sb, db)) {
    TV_DEBUG("nx", "DIB conversion from %d to %d bits is not supported", sb, db);
    return 0;
  }
  const int w = std::min(dst.Width(), src.Width());
  const int h = std::min(dst.Height(), src.Height());
  // An empty common area counts as success, but only for a supported pair of depths.
  if (w <= 0 || h <= 0) return 1;
  PixelSource in(src);
  const bool indexed = sb <= 8;
  // 8-bit pictures to 32 bits through the 256 colours they can name.
  uint32_t palette[256];
  const bool wideIndexed = sb == 8 && db == 32;
  if (wideIndexed) {
    for (uint32_t i = 0; i < 256; ++i) {
      const uint8_t index[1] = {uint8_t(i)};
      palette[i] = in.Colour(index, 0) | 0xFF000000u;
    }
  }
  // 24-bit rows through the blitter's table (one byte shuffle per vector).
  const auto widen = nx::ActiveKernels().widen24Row;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = src.Row(y);
    uint8_t* d = dst.Row(y);
    if (db == 32 && sb == 24) {
      widen(reinterpret_cast<uint32_t*>(d), s, w);
      continue;
    }
    if (wideIndexed) {
      uint32_t* out = reinterpret_cast<uint32_t*>(d);
      for (int x = 0; x < w; ++x) out[x] = palette[s[x]];
      continue;
    }
    // This also covers 8 to 8 bits, where the indexes are copied but the colour table is not.
    if (sb == db && sb >= 8) {
      // Same depth: rows are copied unchanged (32 to 32 keeps alpha).
      std::memcpy(d, s, size_t(w) * (sb / 8));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      if (db <= 8) {
        if (indexed) {
          StoreIndex(d, db, x, in.Index(s, x));  // index to index keeps the index
        } else {
          uint32_t c = in.Colour(s, x);
          // Only 8-bit destinations get here. The three luma weights add up to exactly 1 << 24, so
          // white stays 255.
          d[x] = DibLuma(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
      } else {
        uint32_t c = in.Colour(s, x);
        if (db == 24) {
          d[3 * x] = uint8_t(c);
          d[3 * x + 1] = uint8_t(c >> 8);
          d[3 * x + 2] = uint8_t(c >> 16);
        } else {
          c |= 0xFF000000u;  // only 32 to 32 keeps alpha, copied above
          std::memcpy(d + 4 * x, &c, 4);
        }
      }
    }
  }
  return 1;
}

}  // namespace tavok
