/*
 * Fills the header and pixels of the thumbnail for the next save. CaptureThumbnail first looks for
 * a prepared picture, under the names of the layers and then of the shown pictures, and renders
 * the screen and reduces it if that fails. Both ways write the same format into
 * ctx.saves.thumbnailPixels: three bytes per pixel, blue first, bottom row first.
 */
#include "save/game/thumbnail.h"

#include <cstring>
#include <string>

#include "archive/file_access.h"
#include "common/bytes.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/nx/image_pack.h"

namespace tavok {
namespace {

constexpr int kBlock = 10;  // 800x600 to 80x60
constexpr int kScreenWidth = kThumbnailWidth * kBlock, kScreenHeight = kThumbnailHeight * kBlock;

std::array<uint8_t, kThumbnailHeaderSize> MakeHeader() {
  // Starts zeroed, so the fields not stored below, compression among them, and the four extra
  // bytes remain 0.
  std::array<uint8_t, kThumbnailHeaderSize> h{};
  StoreU32(&h[0], 40);
  StoreU32(&h[4], kThumbnailWidth);
  StoreU32(&h[8], kThumbnailHeight);
  StoreU16(&h[12], 1);
  StoreU16(&h[14], 24);
  return h;
}

// A 32-bit picture's top-left 80x60 pixels (clipped) as thumbnail pixels.
void CopyPrepared(const CNxSurface& cell, std::span<uint8_t, kThumbnailPixelsSize> out) {
  // Cleared first, so a picture smaller than 80x60 leaves black where it does not reach.
  std::memset(out.data(), 0, out.size());
  for (int y = 0; y < kThumbnailHeight && y < cell.GetHeight(); ++y) {
    uint8_t* row = out.data() + size_t(kThumbnailHeight - 1 - y) * kThumbnailWidth * 3;
    for (int x = 0; x < kThumbnailWidth && x < cell.GetWidth(); ++x) {
      const uint32_t p = *cell.Pixel32(x, y);
      // The lowest byte of the pixel word is blue; the alpha in the top byte is dropped.
      row[3 * x] = uint8_t(p);
      row[3 * x + 1] = uint8_t(p >> 8);
      row[3 * x + 2] = uint8_t(p >> 16);
    }
  }
}

// The thumbnail folder's file for a picture name: the folder and the name
// from its first backslash on.
bool TryPrepared(EngineContext& ctx, const char* pictureName, bool& decided) {
  // A name without a backslash, like a file that cannot be read, leaves decided unset, so the
  // search goes on with the next name.
  const char* tail = std::strchr(pictureName, '\\');
  if (!tail) return false;
  const std::string path = std::string(ctx.script.config.thumbnailFolder.data()) + tail;
  std::vector<uint8_t> file;
  if (!ReadWholeResource(path.c_str(), &ctx.archives, file, 0)) return false;
  decided = true;  // the first file that opens decides
  std::vector<uint32_t> offsets;
  if (!nx::ReadPackIndex(file, offsets) || offsets.size() != 1) {
    TV_DEBUG("save", "thumbnail %s is not a one-cell image pack; the screen is used", path.c_str());
    return false;
  }
  int depth = 0;
  std::unique_ptr<CNxSurface> cell = nx::DecodePackCell(file, 1, &depth);
  if (!cell || cell->GetBitCount() != 32) {
    TV_DEBUG("save", "thumbnail %s has no 32-bit cell; the screen is used", path.c_str());
    return false;
  }
  CopyPrepared(*cell, ctx.saves.thumbnailPixels);
  return true;
}

// Returns true only when a prepared picture was copied. A file that opens but is unsuitable sets
// decided, which ends both loops, so later names are not tried and the screen is used.
bool CapturePrepared(EngineContext& ctx) {
  // Without a folder the names would start at the root of the file system.
  if (!ctx.script.config.thumbnailFolder[0]) return false;
  bool decided = false;
  for (int i = 0; i < kLayerCount && !decided; ++i)
    if (TryPrepared(ctx, ctx.display.layers[size_t(i)].name.data(), decided)) return true;
  // Limited to the array's size, so a larger count cannot lead past its end.
  const int shown = std::min<int>(ctx.display.shownPictureCount, kShownPictureCount);
  for (int i = 0; i < shown && !decided; ++i) {
    // One byte longer than the 50 copied, and zeroed, so the name is terminated even when all 50
    // are in use.
    std::array<char, 51> name{};
    std::memcpy(name.data(), ctx.display.shownPictures[size_t(i)].data(), 50);
    if (TryPrepared(ctx, name.data(), decided)) return true;
  }
  return false;
}

void CaptureScreen(EngineContext& ctx) {
  CNxScreen* screen = ctx.display.screen.get();
  CNxSurface picture(32);
  // Without a screen or a surface to render into, the pixels are cleared so that an earlier save's
  // picture does not remain.
  if (!screen || !picture.Create(kScreenWidth, kScreenHeight)) {
    TV_DEBUG("save", "no screen to reduce; the thumbnail is black");
    ctx.saves.thumbnailPixels.fill(0);
    return;
  }
  screen->SortChildren(false);
  picture.SetOrigin(0, 0);
  picture.SetClipRect(nullptr);
  screen->Render(&picture, screen->Rect());
  // ReduceToThumbnail reads 600 full rows of 800 pixels, which is why the surface is created at
  // exactly that size.
  ReduceToThumbnail(picture.GetRow(0), picture.GetPitch(), ctx.saves.thumbnailPixels);
}

}  // namespace

const std::array<uint8_t, kThumbnailHeaderSize>& ThumbnailHeader() {
  // Built on the first call and shared afterwards. CheckSaveRecord compares loaded records with
  // these same bytes, so changing them would refuse existing saves.
  static const std::array<uint8_t, kThumbnailHeaderSize> header = MakeHeader();
  return header;
}

void ReduceToThumbnail(const uint8_t* bgra, int32_t pitch, std::span<uint8_t, kThumbnailPixelsSize> out) {
  constexpr int kArea = kBlock * kBlock;
  for (int ty = 0; ty < kThumbnailHeight; ++ty) {
    uint8_t* row = out.data() + size_t(kThumbnailHeight - 1 - ty) * kThumbnailWidth * 3;
    for (int tx = 0; tx < kThumbnailWidth; ++tx) {
      // A block adds at most 100 * 255 = 25500 per channel, far below the limit of 32 bits.
      uint32_t sum[3] = {0, 0, 0};
      for (int y = 0; y < kBlock; ++y) {
        // For ty = 2 and y = 3 this is picture row 23, and tx = 5 starts 200 bytes into it.
        const uint8_t* p = bgra + ptrdiff_t(ty * kBlock + y) * pitch + ptrdiff_t(tx) * kBlock * 4;
        for (int x = 0; x < kBlock; ++x, p += 4) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
      // Adding half the area rounds to nearest: a sum of 12350 gives 124, 12349 gives 123.
      for (int c = 0; c < 3; ++c) row[3 * tx + c] = uint8_t((sum[c] + kArea / 2) / kArea);
    }
  }
}

void CaptureThumbnail(EngineContext& ctx) {
  ctx.saves.thumbnailHeader = ThumbnailHeader();
  if (!CapturePrepared(ctx)) CaptureScreen(ctx);
}

}  // namespace tavok
