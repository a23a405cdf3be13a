#include "graphics/nx/image_pack.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/bytes.h"
#include "archive/file_access.h"
#include "common/log.h"
#include "graphics/nx/lzf_cell.h"
#include "graphics/nx/nx_kernels.h"

namespace tavok {
namespace nx {

bool ReadPackIndex(std::span<const uint8_t> file, std::vector<uint32_t>& offsets) {
  offsets.clear();
  if (file.size() < 2) {
    TV_DEBUG("nx", "image pack of %zu bytes has no cell count", file.size());
    return false;
  }
  const uint32_t count = LoadU16(file.data());
  if (count == 1) {
    offsets.push_back(2);
    return true;
  }
  if (file.size() < 2 + size_t(count) * 4) {
    TV_DEBUG("nx", "image pack offset table of %u cells does not fit in %zu bytes", count, file.size());
    return false;
  }
  offsets.resize(count);
  for (uint32_t i = 0; i < count; ++i) offsets[i] = LoadU32(file.data() + 2 + 4 * i);
  return true;
}

namespace {

// A cell's bitmap file as LZF wrote it: the buffer is not cleared first,
// since the decoder writes every byte it reports.
struct CellBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  std::span<const uint8_t> Span() const { return {data.get(), size}; }
};

// Where a cell's LZF block lies in its pack, checked against the file.
struct CellBlock {
  const uint8_t* lzf = nullptr;
  uint32_t packed = 0, unpacked = 0;
  uint64_t at = 0;  // the offset of the block's sizes
};

bool LocateCell(std::span<const uint8_t> file, uint32_t cell, CellBlock& block) {
  std::vector<uint32_t> offsets;
  if (!ReadPackIndex(file, offsets)) return false;
  if (cell < 1 || cell > offsets.size()) {
    TV_DEBUG("nx", "image pack cell %u is outside 1..%zu", cell, offsets.size());
    return false;
  }
  const uint64_t at = offsets[cell - 1];
  if (at + 8 > file.size()) {
    TV_DEBUG("nx", "image pack cell %u header at offset %llu is past the end (%zu bytes)", cell,
             (unsigned long long)at, file.size());
    return false;
  }
  const uint32_t unpacked = LoadU32(file.data() + at), packed = LoadU32(file.data() + at + 4);
  if (at + 8 + packed > file.size()) {
    TV_DEBUG("nx", "image pack cell %u: %u packed bytes at offset %llu run past the end", cell, packed,
             (unsigned long long)at + 8);
    return false;
  }
  if (unpacked == 0 || !LzfSizePlausible(packed, unpacked)) {
    TV_DEBUG("nx", "image pack cell %u claims %u bytes from %u packed bytes", cell, unpacked, packed);
    return false;
  }
  block = {file.data() + at + 8, packed, unpacked, at};
  return true;
}

bool UnpackCellBytes(std::span<const uint8_t> file, uint32_t cell, CellBytes& bitmap) {
  CellBlock block;
  if (!LocateCell(file, cell, block)) return false;
  const uint64_t at = block.at;
  const uint32_t unpacked = block.unpacked, packed = block.packed;
  bitmap.data.reset(new (std::nothrow) uint8_t[unpacked]);
  if (!bitmap.data) {
    TV_DEBUG("nx", "image pack cell %u: no memory for %u bytes", cell, unpacked);
    return false;
  }
  const size_t got = LzfDecode(file.data() + at + 8, packed, bitmap.data.get(), unpacked);
  if (got == 0) {
    TV_DEBUG("nx", "image pack cell %u: LZF data at offset %llu is damaged or overruns %u bytes", cell,
             (unsigned long long)at + 8, unpacked);
    bitmap = {};
    return false;
  }
  bitmap.size = got;
  return true;
}

}  // namespace

bool UnpackCell(std::span<const uint8_t> file, uint32_t cell, std::vector<uint8_t>& bitmap) {
  CellBytes bytes;
  if (!UnpackCellBytes(file, cell, bytes)) {
    bitmap.clear();
    return false;
  }
  bitmap.assign(bytes.data.get(), bytes.data.get() + bytes.size);
  return true;
}

bool ParseBitmapFile(std::span<const uint8_t> bmp, BitmapView& out) {
  const uint8_t* b = bmp.data();
  const size_t n = bmp.size();
  auto fail = [&](const char* why) {
    TV_DEBUG("nx", "bitmap of %zu bytes refused: %s", n, why);
    return false;
  };
  if (n < 14 + 40) return fail("shorter than its headers");
  const uint64_t offBits = LoadU32(b + 10);
  const uint64_t infoSize = LoadU32(b + 14);
  if (infoSize < 40 || 14 + infoSize > n) return fail("info header size does not fit");
  NxBitmapInfoHeader h;
  h.biSize = 40;
  h.biWidth = LoadI32(b + 18);
  h.biHeight = LoadI32(b + 22);
  h.biPlanes = LoadU16(b + 26);
  h.biBitCount = LoadU16(b + 28);
  h.biCompression = LoadU32(b + 30);
  h.biSizeImage = LoadU32(b + 34);
  h.biXPelsPerMeter = LoadI32(b + 38);
  h.biYPelsPerMeter = LoadI32(b + 42);
  h.biClrUsed = LoadU32(b + 46);
  h.biClrImportant = LoadU32(b + 50);
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return fail("unsupported depth");
  if (h.biCompression != kBiRgb && h.biCompression != kBiBitfields) return fail("compressed bitmaps are not supported");
  if (h.biCompression == kBiBitfields && bpp != 16 && bpp != 32) return fail("bit fields on a depth without them");
  const int64_t width = h.biWidth, height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
    return fail("size outside 1..16384 pixels a side");
  int64_t colours = 0;
  if (bpp <= 8) {
    if (h.biClrUsed > (1u << bpp)) return fail("more colours than the depth allows");
    colours = h.biClrUsed ? h.biClrUsed : (1 << bpp);
  } else if (bpp == 16 || bpp == 32) {
    if (h.biClrUsed > 256) return fail("implausible colour count");
    colours = int64_t(h.biClrUsed) + (h.biCompression == kBiBitfields ? 3 : 0);
  }
  // The colour table (or bit-field masks) follows the info header; with a
  // 40-byte header the masks of BI_BITFIELDS are the first three entries.
  const uint64_t tableAt = 14 + infoSize;
  if (tableAt + uint64_t(colours) * 4 > n) return fail("colour table runs past the end");
  const uint64_t bitsSize = uint64_t(DibStride(bpp, width)) * uint64_t(height);
  if (offBits > n || bitsSize > n - offBits) return fail("pixel bits do not fit");
  if (h.biCompression == kBiBitfields && infoSize > 40) {
    // Larger headers carry the masks inside them at byte 40 of the header.
    if (infoSize < 52) return fail("bit-field header too short");
  }
  NxBitmapInfoHeader* copy = AllocateDibHeader(int(colours));
  if (!copy) return fail("out of memory");
  *copy = h;
  uint8_t* table = reinterpret_cast<uint8_t*>(copy + 1);
  if (h.biCompression == kBiBitfields && infoSize > 40) {
    std::memcpy(table, b + 14 + 40, 12);
    if (colours > 3) std::memcpy(table + 12, b + tableAt, size_t(colours - 3) * 4);
  } else if (colours) {
    std::memcpy(table, b + tableAt, size_t(colours) * 4);
  }
  if (!out.image.Attach(copy, const_cast<uint8_t*>(b + offBits), true)) {
    FreeDibHeader(copy);
    return fail("header not accepted");
  }
  return true;
}

std::unique_ptr<CNxSurface> SurfaceFromBitmap(std::span<const uint8_t> bmp) {
  BitmapView view;
  if (!ParseBitmapFile(bmp, view)) return nullptr;
  const CNxDIBImage& img = view.image;
  auto surface = std::make_unique<CNxSurface>(img.BitCount() == 8 ? 8 : 32);
  if (!surface->Create(img.Width(), img.header->biHeight)) return nullptr;
  if (!surface->CopyFromDIB(img.header, img.bits)) return nullptr;
  return surface;
}

namespace {

// Room above a widened 24-bit picture's pixels, so that its packed rows,
// staged at the top of the same buffer, stay far enough ahead of the rows
// widened below them (see widen24Row).
constexpr size_t kWidenSlack = 64;

// Decodes a cell of 8, 24 or 32 bits straight into a new surface's memory:
// LZF writes the bitmap file so that its pixel rows land where the surface's
// rows are (8 and 32 bits: nothing left to do), or for 24 bits at the top of
// the buffer, from where each row is widened in place, lowest address first.
// None for anything else, or anything the full check of the header refuses;
// the general path then decodes the cell and says why.
std::unique_ptr<CNxSurface> DecodeStraight(const CellBlock& block, int* bitCount) {
  uint8_t head[54];
  if (LzfDecodePrefix(block.lzf, block.packed, head, sizeof head) != sizeof head) return nullptr;
  if (head[0] != 'B' || head[1] != 'M') return nullptr;
  const uint32_t offBits = LoadU32(head + 10);
  const int32_t width = LoadI32(head + 18), height = LoadI32(head + 22);
  const int bpp = LoadU16(head + 28);
  const uint32_t compression = LoadU32(head + 30);
  if ((bpp != 8 && bpp != 24 && bpp != 32) || (compression != kBiRgb && !(bpp == 32 && compression == kBiBitfields)))
    return nullptr;
  const int64_t rows = height < 0 ? -int64_t(height) : height;
  if (width < 1 || width > kMaxPictureSide || rows < 1 || rows > kMaxPictureSide) return nullptr;
  const uint64_t stride = uint64_t(DibStride(bpp, width)), bitsBytes = stride * uint64_t(rows);
  if (offBits < 54 || offBits > (1u << 16) || uint64_t(offBits) + bitsBytes > block.unpacked) return nullptr;
  const size_t trailing = size_t(block.unpacked - offBits - bitsBytes);
  auto surface = std::make_unique<CNxSurface>(bpp == 8 ? 8 : 32);
  const size_t surfaceBytes = size_t(DibStride(bpp == 8 ? 8 : 32, width) * rows);
  // Where the file's pixel bits go: on the surface's, or for 24 bits as high
  // in the buffer as the slack allows.
  const size_t bitsAt = bpp == 24 ? surfaceBytes + kWidenSlack - size_t(bitsBytes) : 0;
  const size_t before = offBits > bitsAt ? offBits - bitsAt : 0;
  const size_t after = (bpp == 24 ? kWidenSlack : 0) + trailing;
  if (!surface->CreateForDecoding(width, height, before, after)) return nullptr;
  uint8_t* file = surface->PixelMemory() + bitsAt - offBits;
  const size_t got = LzfDecode(block.lzf, block.packed, file, block.unpacked);
  BitmapView view;
  if (got == 0 || !ParseBitmapFile({file, got}, view) || view.image.bits != file + offBits ||
      view.image.Width() != width || view.image.header->biHeight != height || view.BitCount() != bpp)
    return nullptr;
  if (bpp == 24) {
    const auto widen = ActiveKernels().widen24Row;
    uint32_t* out = reinterpret_cast<uint32_t*>(surface->PixelMemory());
    const uint8_t* in = file + offBits;
    for (int64_t m = 0; m < rows; ++m) widen(out + m * width, in + m * int64_t(stride), width);
  }
  if (bpp == 8 && width % 4 != 0) {
    // The rows' padding bytes read as zero, as on a created surface.
    for (int64_t m = 0; m < rows; ++m)
      std::memset(surface->PixelMemory() + m * int64_t(stride) + width, 0, size_t(stride) - size_t(width));
  }
  if (bitCount) *bitCount = bpp;
  return surface;
}

}  // namespace

std::unique_ptr<CNxSurface> DecodePackCell(std::span<const uint8_t> file, uint32_t cell, int* bitCount) {
  CellBlock block;
  if (!LocateCell(file, cell, block)) return nullptr;
  if (auto surface = DecodeStraight(block, bitCount)) return surface;
  CellBytes bitmap;
  if (!UnpackCellBytes(file, cell, bitmap)) return nullptr;
  if (bitCount && bitmap.size >= 30) *bitCount = LoadU16(bitmap.data.get() + 28);
  return SurfaceFromBitmap(bitmap.Span());
}

std::unique_ptr<CNxSurface> LoadImagePackFromMemory(std::span<const uint8_t> file, uint32_t cell) {
  CellBytes bitmap;
  if (!UnpackCellBytes(file, cell, bitmap)) return nullptr;
  if (bitmap.size < 30 || LoadU16(bitmap.data.get() + 28) != 8) {
    TV_DEBUG("nx", "image pack cell %u is not an 8-bit bitmap", cell);
    return nullptr;
  }
  return SurfaceFromBitmap(bitmap.Span());
}

}  // namespace nx

std::unique_ptr<CNxSurface> LoadImagePack(const ArchiveState& archives, const char* name, int cell) {
  std::vector<uint8_t> file;
  if (!name || !ReadWholeResource(name, &archives, file, 1)) {
    TV_DEBUG("nx", "image pack \"%s\" cannot be read", name ? name : "");
    return nullptr;
  }
  if (cell < 1) return nullptr;
  auto surface = nx::LoadImagePackFromMemory(file, uint32_t(cell));
  if (!surface) TV_DEBUG("nx", "image pack \"%s\" cell %d gives no picture", name, cell);
  return surface;
}

}  // namespace tavok
