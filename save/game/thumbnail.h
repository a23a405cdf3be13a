#pragma once
// The 80x60 thumbnail stored with each save: a prepared picture when the
// scene names one, else the screen reduced by 10x10 block means.
#include <array>
#include <cstdint>
#include <span>

#include "save/game/save_state.h"

namespace tavok {

struct EngineContext;

// The stored header: a 40-byte bitmap info header (80x60, 1 plane, 24 bits,
// no compression) and four zero bytes.
const std::array<uint8_t, kThumbnailHeaderSize>& ThumbnailHeader();

// Reduces an 800x600 32-bit picture (BGRA rows of `pitch` bytes, top row
// first) to the thumbnail's pixels: each is the rounded mean of its 10x10
// block, per channel; rows are stored bottom first.
void ReduceToThumbnail(const uint8_t* bgra, int32_t pitch, std::span<uint8_t, kThumbnailPixelsSize> out);

// Fills ctx.saves.thumbnailHeader and thumbnailPixels.
void CaptureThumbnail(EngineContext& ctx);

}  // namespace tavok
