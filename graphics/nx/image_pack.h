#pragma once
// Image packs: a u16 cell count, a u32 offset per cell (absent when the count is
// 1: the only cell starts at byte 2), and per cell the unpacked and packed sizes
// followed by an LZF block holding a complete Windows bitmap file. Cells are
// numbered from 1. Every size, offset and header field is checked before use.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/nx/nx_surface.h"

namespace tavok {

struct ArchiveState;

namespace nx {

constexpr int32_t kMaxPictureSide = 16384;

// Cell offsets of a pack held in memory; false if the table does not fit.
bool ReadPackIndex(std::span<const uint8_t> file, std::vector<uint32_t>& offsets);

// Unpacks cell `cell` (1..count) into the bitmap file it holds.
bool UnpackCell(std::span<const uint8_t> file, uint32_t cell, std::vector<uint8_t>& bitmap);

// A bitmap file whose header, colour table and bits were checked to lie inside
// it; `image` views a private aligned copy of the header and the bits in place.
struct BitmapView {
  CNxDIBImage image;
  int BitCount() const { return image.BitCount(); }
};
// False (with a debug line saying why) for anything that does not fit: sizes,
// depth, compression, offsets, a side above 16384 pixels.
bool ParseBitmapFile(std::span<const uint8_t> bmp, BitmapView& out);

// A surface for a bitmap file: 8-bit bitmaps give 8-bit surfaces, all others
// 32-bit ones (alpha 255 unless the bitmap is 32-bit).
std::unique_ptr<CNxSurface> SurfaceFromBitmap(std::span<const uint8_t> bmp);

// Cell `cell` of an in-memory pack as a surface, whatever its depth (the layer
// code's decoder). `bitCount` receives the cell's depth when given.
std::unique_ptr<CNxSurface> DecodePackCell(std::span<const uint8_t> file, uint32_t cell, int* bitCount = nullptr);

// The masks-and-rules loader: only 8-bit cells give a surface.
std::unique_ptr<CNxSurface> LoadImagePackFromMemory(std::span<const uint8_t> file, uint32_t cell);

}  // namespace nx

// Opens the pack by name through the file access layer (loose file or archive,
// reporting a missing file), reads it whole and decodes cell `cell` if it is an
// 8-bit bitmap; none otherwise (cell 0 or above the count included).
std::unique_ptr<CNxSurface> LoadImagePack(const ArchiveState& archives, const char* name, int cell);

}  // namespace tavok
