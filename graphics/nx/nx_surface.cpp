/*
 * Gives a surface its pixel memory and hands its drawing calls to the drawing object for its
 * depth. Pixels are either allocated here or borrowed from another surface through ShareFrom,
 * until MakePrivate turns borrowed ones into owned ones. On both ways in, image, pixels_ and
 * clipRect_ are set together, after which HasPixels lets fills, blits and filters through. Blt
 * settles default rectangles, mirroring and a surface drawn onto itself before the drawing objects
 * see the call.
 */
#include "graphics/nx/nx_surface.h"

#include <cstdlib>
#include <cstring>

#include "common/log.h"
#include "graphics/nx/nx_custom_draw.h"

namespace tavok {

namespace {
// Larger surfaces are refused rather than attempted (1 GiB of pixels).
constexpr int64_t kMaxSurfaceBytes = int64_t(1) << 30;
constexpr int32_t kMaxSurfaceSide = 32768;
}  // namespace

CNxSurface::CNxSurface(int depth) : depth_(depth == 8 ? 8 : 32) {
  customDraw_ = depth_ == 8 ? NxDrawLocal::CustomDraw8() : NxDrawLocal::CustomDraw32();
  if (depth_ == 8) dynamicDraw_ = std::make_unique<NxDrawLocal::CNxDynamicDraw8>();
  else dynamicDraw_ = std::make_unique<NxDrawLocal::CNxDynamicDraw32>();
}

CNxSurface::~CNxSurface() {
  // image points into the buffer, so it lets go first. A view has a null allocation_, which free
  // ignores; its pixels go with the last reference to their owner.
  image.Detach();
  std::free(allocation_);
}

int CNxSurface::Create(int32_t width, int32_t height) { return AllocatePixels(width, height, 0, 0, true); }

int CNxSurface::CreateForDecoding(int32_t width, int32_t height, size_t roomBefore, size_t roomAfter) {
  return AllocatePixels(width, height, roomBefore, roomAfter, false);
}

namespace {
constexpr size_t RoundUp64(size_t n) { return (n + 63) / 64 * 64; }

// The header of a surface of this size and depth (8-bit ones with a grey palette).
NxBitmapInfoHeader* SurfaceHeader(int depth, int32_t width, int32_t height) {
  NxBitmapInfoHeader* h = AllocateDibHeader(depth == 8 ? 256 : 0);
  if (!h) return nullptr;
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = uint16_t(depth);
  h->biCompression = kBiRgb;
  if (depth == 8) {
    uint32_t* palette = reinterpret_cast<uint32_t*>(h + 1);
    for (uint32_t i = 0; i < 256; ++i) palette[i] = i * 0x010101u;  // grey, reserved byte 0
  }
  return h;
}
}  // namespace

int CNxSurface::AllocatePixels(int32_t width, int32_t height, size_t roomBefore, size_t roomAfter, bool clear) {
  const int32_t absHeight = height < 0 ? -height : height;
  if (HasPixels() || width <= 0 || height == 0 || width > kMaxSurfaceSide || absHeight > kMaxSurfaceSide ||
      roomBefore > size_t(kMaxSurfaceBytes) || roomAfter > size_t(kMaxSurfaceBytes)) {
    TV_ERROR("nx", "surface of %dx%d cannot be created", width, height);
    return 0;
  }
  const int64_t stride = DibStride(depth_, width);
  const int64_t bytes = stride * absHeight;
  // The side limits alone would let a 32-bit surface of 32768x32768 through, which needs 4 GiB;
  // 16384x16384 is exactly 1 GiB and still passes.
  if (bytes > kMaxSurfaceBytes) {
    TV_ERROR("nx", "surface of %dx%d is too large", width, height);
    return 0;
  }
  NxBitmapInfoHeader* h = SurfaceHeader(depth_, width, height);
  if (!h) return 0;
  // Rounding both parts keeps the pixels on a 64-byte boundary behind the spare room (100 bytes
  // become 128) and gives aligned_alloc a size that is a multiple of the alignment.
  const size_t before = RoundUp64(roomBefore);
  const size_t alloc = before + RoundUp64(size_t(bytes) + roomAfter);
  // A cleared surface comes from calloc rather than an aligned allocation
  // and a clear: a large block is fresh zero pages, which cost nothing until
  // drawn on (the display's work and text surfaces mostly wait for a
  // transition or text). It is 63 bytes longer so the pixels start aligned.
  allocation_ = static_cast<uint8_t*>(clear ? std::calloc(1, alloc + 63) : std::aligned_alloc(64, alloc));
  if (!allocation_) {
    FreeDibHeader(h);
    TV_ERROR("nx", "out of memory for a %dx%d surface", width, height);
    return 0;
  }
  // Moves a calloc block up by at most 63 bytes, which its extra length covers, and leaves an
  // aligned_alloc block where it is. allocation_ keeps the original address because free needs it.
  uint8_t* const aligned =
      reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(allocation_) + 63) & ~uintptr_t(63));
  pixels_ = aligned + before;
  image.Attach(h, pixels_, true);
  clipRect_ = {0, 0, width, absHeight};
  return 1;
}

int CNxSurface::ShareFrom(std::shared_ptr<CNxSurface> source) {
  // A view of a view shares the pixels' owner, which outlives both.
  if (source && source->pixelSource_) source = source->pixelSource_;
  if (HasPixels() || !source || !source->HasPixels() || source->depth_ != depth_) return 0;
  const NxBitmapInfoHeader& from = *source->image.header;
  // The view gets a header of its own and shares only the pixels; allocation_ stays null, so its
  // destructor does not free them.
  NxBitmapInfoHeader* h = SurfaceHeader(depth_, from.biWidth, from.biHeight);
  if (!h) return 0;
  pixels_ = source->pixels_;
  image.Attach(h, pixels_, true);
  clipRect_ = GetRect();
  pixelSource_ = std::move(source);
  return 1;
}

int CNxSurface::MakePrivate() {
  if (!pixelSource_) return 1;
  if (pixelSource_.use_count() == 1) {
    // The last view: the source's buffer becomes this surface's.
    std::swap(allocation_, pixelSource_->allocation_);
    // allocation_ was null before the swap, so the source now dies with nothing to free, and
    // pixels_ and image stay valid without a copy.
    pixelSource_.reset();
    return 1;
  }
  const size_t bytes = RoundUp64(size_t(PixelBytes()));
  uint8_t* copy = static_cast<uint8_t*>(std::aligned_alloc(64, bytes));
  if (!copy) {
    TV_ERROR("nx", "out of memory for a private copy of a shared %dx%d surface", GetWidth(), GetHeight());
    return 0;
  }
  std::memcpy(copy, pixels_, size_t(PixelBytes()));
  // Both pointers keep their offset within the block, so they must be moved while pixels_ still
  // holds the old address.
  image.topRow = copy + (image.topRow - pixels_);
  image.bits = copy + (image.bits - pixels_);
  pixels_ = allocation_ = copy;
  pixelSource_.reset();
  return 1;
}

void CNxSurface::SetClipRect(const NxRect* rect) {
  clipRect_ = rect ? rect->Intersect(GetRect()) : GetRect();
}

namespace {
// The whole surface in origin-relative coordinates.
NxRect WholeRelative(const CNxSurface& s) {
  // Drawing adds the origin again, so an origin of (10, 20) on a 100x50 surface gives (-10,
  // -20)-(90, 30) here and still covers the whole surface.
  NxRect r = s.GetRect();
  r.Offset(-s.GetOriginX(), -s.GetOriginY());
  return r;
}

// A copy of a surface's pixels, so that a surface can blit from itself safely.
std::unique_ptr<CNxSurface> CloneSurface(const CNxSurface& s) {
  auto copy = std::make_unique<CNxSurface>(s.GetBitCount());
  if (!copy->Create(s.GetWidth(), s.GetHeight())) return nullptr;
  const size_t rowBytes = size_t(DibStride(s.GetBitCount(), s.GetWidth()));
  for (int32_t y = 0; y < s.GetHeight(); ++y) std::memcpy(copy->GetRow(y), s.GetRow(y), rowBytes);
  return copy;
}
}  // namespace

int CNxSurface::FillRect(const NxRect* rect, uint32_t colour) {
  if (!HasPixels()) return 0;
  NxBlt b;
  b.colour = colour;
  return customDraw_->FillRect(*this, rect ? *rect : WholeRelative(*this), *this, GetRect(), b);
}

int CNxSurface::Blt(const NxRect* destRect, const CNxSurface* src, const NxRect* srcRect, const NxBlt* blt) {
  if (!HasPixels()) return 0;
  const NxBlt b = blt ? *blt : NxBlt{};
  const NxRect dr = destRect ? *destRect : WholeRelative(*this);
  const CNxSurface* source = src ? src : this;
  if (!source->HasPixels()) return 0;
  NxRect sr = srcRect ? *srcRect : (src ? src->GetRect() : dr);
  if (b.flags & kNxBltOpacity) {
    if (b.opacity > 255) return 0;
    if (b.opacity == 0) return 1;
  }
  // A reversed source rectangle carries the mirroring: left 0 and right 10 become 10 and 0, a
  // width of -10. A rectangle the caller already reversed is turned back.
  if (b.flags & kNxBltMirror) std::swap(sr.left, sr.right);
  if (b.flags & kNxBltFlip) std::swap(sr.top, sr.bottom);
  std::unique_ptr<CNxSurface> selfCopy;
  // Reading from a copy keeps pixels already written from being read again as source. A colour
  // fill, with all bits of its mask set, goes without. selfCopy is declared outside the block so
  // that the copy lives until the blit is done.
  if (source == this && (b.flags & kNxBltColourFill) != kNxBltColourFill) {
    selfCopy = CloneSurface(*this);
    if (!selfCopy) return 0;
    source = selfCopy.get();
  }
  const int ok = (b.flags & kNxBltDynamic) ? dynamicDraw_->Blt(*this, dr, *source, sr, b)
                                            : NxDrawLocal::DispatchBlt(*customDraw_, *this, dr, *source, sr, b);
  if (!ok)
    TV_DEBUG("nx", "blit refused: flags 0x%x, %d-bit source %dx%d onto %d-bit destination (%d,%d)-(%d,%d)", b.flags,
             source->GetBitCount(), sr.Width(), sr.Height(), depth_, dr.left, dr.top, dr.right, dr.bottom);
  return ok;
}

int CNxSurface::BltAt(int32_t x, int32_t y, const CNxSurface* src, const NxRect* srcRect, const NxBlt* blt) {
  const CNxSurface* source = src ? src : this;
  const NxRect sr = srcRect ? *srcRect : source->GetRect();
  // The source rectangle may be reversed for mirroring, so its absolute size is taken to keep the
  // destination running left to right and top to bottom.
  const NxRect dr{x, y, x + std::abs(sr.Width()), y + std::abs(sr.Height())};
  return Blt(&dr, source, &sr, blt);
}

int CNxSurface::Filter(const NxRect* rect, const NxFilterBlt& filter) {
  if (!HasPixels()) return 0;
  const NxRect r = rect ? *rect : WholeRelative(*this);
  switch (filter.flags & 3) {
    case kNxFilterGrey: return customDraw_->GreyFilter(*this, r, filter);
    case kNxFilterHls: return customDraw_->HlsFilter(*this, r, filter);
    case kNxFilterTone: return customDraw_->ToneFilter(*this, r, filter);
    default: return customDraw_->NegativeFilter(*this, r, filter);
  }
}

int CNxSurface::CopyFromDIB(NxBitmapInfoHeader* header, uint8_t* bits) {
  if (!HasPixels()) return 0;
  CNxDIBImage view;
  if (!view.Attach(header, bits)) return 0;
  return ConvertDib(image, view);
}

int CNxSurface::GetTextExtent(const char* text, NxRect& out) const {
  return textRenderer_ && font_ ? textRenderer_->GetTextExtent(*this, text, out) : 0;
}

int CNxSurface::DrawText(int32_t x, int32_t y, const char* text, const NxBlt* blt) {
  // Checked before the renderer: without a font the call succeeds, whereas a font without a
  // renderer fails. GetTextExtent returns 0 in both cases and leaves its rectangle as it was.
  if (!font_) return 1;  // no font: nothing to draw
  return textRenderer_ ? textRenderer_->DrawText(*this, x, y, text, blt) : 0;
}

}  // namespace tavok
