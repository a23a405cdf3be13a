/*
 * Ties a sprite to the surface it shows: the rectangle picks the part, and Draw blits it through
 * the stored blit record.
 */
#include "graphics/sprite/nx_surface_sprite.h"

namespace tavok {

int32_t CNxSurfaceSprite::SetRect(const NxRect* rect) {
  if (!rect && surface_) {
    NxRect whole = surface_->GetRect();
    return CNxSprite::SetRect(&whole);
  }
  return CNxSprite::SetRect(rect);
}

CNxSurface* CNxSurfaceSprite::SetSurface(CNxSurface* surface, const NxRect* rect) {
  CNxSurface* previous = surface_;
  surface_ = surface;
  // Comes after the surface change, so that a null rect takes the new surface's size.
  SetRect(rect);
  return previous;
}

int32_t CNxSurfaceSprite::Draw(CNxSurface* target, const NxRect&) {
  if (surface_ && surface_->HasPixels()) {
    const NxRect& r = Rect();
    target->Blt(&r, surface_, &r, &blt_);
  }
  // Nonzero even with nothing blitted, so that Paint goes on to the children.
  return 1;
}

void CNxSurfaceSprite::SetBlt(const NxBlt* blt) {
  blt_ = blt ? *blt : ZeroBlt();
  InvalidateContents();
}

int CNxLayerSprite::Create(int32_t width, int32_t height) {
  int ok = CNxSurface::Create(width, height);
  if (ok) CNxSurfaceSprite::SetRect(nullptr);
  return ok;
}

CNxSurface* CNxLayerSprite::SetSurface(CNxSurface*, const NxRect* rect) {
  return CNxSurfaceSprite::SetSurface(this, rect);
}

}  // namespace tavok
