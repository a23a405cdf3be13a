#pragma once
// CNxSurface: an 8-bit (grey: masks, coverage, rules) or 32-bit (blue, green,
// red, alpha) pixel surface in plain aligned memory, bottom-up like a DIB, with
// an origin added to destination coordinates and a clip rectangle.
#include <cstdint>
#include <memory>

#include "graphics/nx/nx_blt.h"
#include "graphics/nx/nx_dib_image.h"
#include "graphics/nx/nx_text_hooks.h"
#include "graphics/nx/nx_types.h"

namespace tavok {

namespace NxDrawLocal {
class CNxCustomDraw;
class CNxDynamicDraw;
}  // namespace NxDrawLocal

class CNxSurface {
 public:
  // Any depth other than 8 means 32.
  explicit CNxSurface(int depth = 32);
  CNxSurface(const CNxSurface&) = delete;
  CNxSurface& operator=(const CNxSurface&) = delete;
  virtual ~CNxSurface();

  // Allocates the pixels (zeroed) and the header; the clip rectangle becomes the
  // whole surface, the origin is unchanged. Returns 0 on failure (also when the
  // surface already has pixels or the size is not positive).
  virtual int Create(int32_t width, int32_t height);
  // Create for a decoder that writes every pixel itself: the pixels are not
  // cleared, and the allocation has `roomBefore` spare bytes below the pixels
  // and `roomAfter` above them, where a decoder may stage its input.
  int CreateForDecoding(int32_t width, int32_t height, size_t roomBefore, size_t roomAfter);
  // The pixels' lowest address and their size in bytes (rows of the stride).
  uint8_t* PixelMemory() const { return pixels_; }
  int64_t PixelBytes() const { return DibStride(depth_, GetWidth()) * GetHeight(); }

  // A surface without pixels becomes a view of `source`'s pixels (same size,
  // depth and orientation; a fresh origin and clip), keeping them alive. The
  // source must never be written while viewed.
  int ShareFrom(std::shared_ptr<CNxSurface> source);
  bool SharesPixels() const { return pixelSource_ != nullptr; }
  // Before a shared surface is written: it takes the pixels as its own, a
  // copy when other views remain, the source's buffer itself when this is the
  // last. Returns 0 (still sharing) when memory runs out.
  int MakePrivate();

  int32_t GetWidth() const { return image.Width(); }
  int32_t GetHeight() const { return image.Height(); }
  int GetBitCount() const { return depth_; }
  bool HasPixels() const { return image.topRow != nullptr; }
  NxRect GetRect() const { return {0, 0, GetWidth(), GetHeight()}; }
  // Row y (0 = top) and the signed distance to the next row down.
  uint8_t* GetRow(int32_t y) const { return image.Row(y); }
  int32_t GetPitch() const { return image.pitch; }
  const CNxDIBImage& GetImage() const { return image; }
  uint32_t* Pixel32(int32_t x, int32_t y) const { return reinterpret_cast<uint32_t*>(GetRow(y)) + x; }
  uint8_t* Pixel8(int32_t x, int32_t y) const { return GetRow(y) + x; }

  // None: the whole surface; otherwise intersected with the surface bounds.
  void SetClipRect(const NxRect* rect);
  const NxRect& GetClipRect() const { return clipRect_; }
  void SetOrigin(int32_t x, int32_t y) { originX_ = x; originY_ = y; }
  int32_t GetOriginX() const { return originX_; }
  int32_t GetOriginY() const { return originY_; }

  // Stores the colour word (its lowest byte on 8-bit surfaces) into every pixel
  // of the clipped rectangle (none: the whole surface).
  int FillRect(const NxRect* rect, uint32_t colour);
  int Blt(const NxRect* destRect, const CNxSurface* src, const NxRect* srcRect, const NxBlt* blt);
  int BltAt(int32_t x, int32_t y, const CNxSurface* src, const NxRect* srcRect, const NxBlt* blt);
  int Filter(const NxRect* rect, const NxFilterBlt& filter);
  // Converts a packed DIB into the surface at (0, 0), clipped to the smaller size.
  int CopyFromDIB(NxBitmapInfoHeader* header, uint8_t* bits);

  // Text goes through the surface's own renderer (not owned; none: text calls
  // draw nothing and measure nothing).
  void SetTextRenderer(INxTextRenderer* renderer) { textRenderer_ = renderer; }
  INxTextRenderer* GetTextRenderer() const { return textRenderer_; }
  void SetFont(CNxFont* font) { font_ = font; }
  CNxFont* GetFont() const { return font_; }
  void SetTextSmoothing(bool on) { textSmoothing_ = on ? 1 : 0; }
  bool GetTextSmoothing() const { return textSmoothing_ != 0; }
  int GetTextExtent(const char* text, NxRect& out) const;
  int DrawText(int32_t x, int32_t y, const char* text, const NxBlt* blt);

  NxDrawLocal::CNxCustomDraw* GetCustomDraw() const { return customDraw_; }
  NxDrawLocal::CNxDynamicDraw* GetDynamicDraw() const { return dynamicDraw_.get(); }

 private:
  CNxDIBImage image;
  int depth_;
  int AllocatePixels(int32_t width, int32_t height, size_t roomBefore, size_t roomAfter, bool clear);

  uint8_t* pixels_ = nullptr;      // 64-byte aligned, inside allocation_ or the source's
  uint8_t* allocation_ = nullptr;  // owned: what the allocator gave (none while viewing another surface's pixels)
  std::shared_ptr<CNxSurface> pixelSource_;
  NxDrawLocal::CNxCustomDraw* customDraw_;
  std::unique_ptr<NxDrawLocal::CNxDynamicDraw> dynamicDraw_;
  int32_t originX_ = 0, originY_ = 0;
  NxRect clipRect_;
  INxTextRenderer* textRenderer_ = nullptr;
  CNxFont* font_ = nullptr;
  int32_t textSmoothing_ = 0;
};

// Picture loading (image packs): see image_pack.h.

}  // namespace tavok
