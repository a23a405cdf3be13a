#pragma once
// Sprites that show a surface: CNxSurfaceSprite shows part of a surface it does
// not own; CNxLayerSprite is a 32-bit surface that shows itself.
#include "graphics/nx/nx_blt.h"
#include "graphics/nx/nx_surface.h"
#include "graphics/sprite/nx_sprite.h"

namespace tavok {

class CNxSurfaceSprite : public CNxSprite {
 public:
  explicit CNxSurfaceSprite(CNxSprite* parent = nullptr) : CNxSprite(parent) {}

  // None with a surface present shows the whole surface.
  int32_t SetRect(const NxRect* rect) override;
  // Blits the sprite's rectangle of the surface to the same local rectangle.
  int32_t Draw(CNxSurface* target, const NxRect& clippedLocal) override;
  // Stores the surface (not owned) and sets the rectangle; returns the previous one.
  virtual CNxSurface* SetSurface(CNxSurface* surface, const NxRect* rect);

  // Replaces the blit record (none: all zero) and repaints the whole sprite.
  void SetBlt(const NxBlt* blt);
  const NxBlt& GetBlt() const { return blt_; }
  NxBlt& MutableBlt() { return blt_; }
  CNxSurface* GetSurface() const { return surface_; }

 protected:
  CNxSurface* surface_ = nullptr;
  NxBlt blt_ = ZeroBlt();

  static NxBlt ZeroBlt() {
    NxBlt b;
    b.opacity = 0;
    return b;
  }
};

class CNxLayerSprite : public CNxSurface, public CNxSurfaceSprite {
 public:
  explicit CNxLayerSprite(CNxSprite* parent = nullptr) : CNxSurface(32), CNxSurfaceSprite(parent) {
    surface_ = this;
  }
  // Creates the pixels and shows all of them.
  int Create(int32_t width, int32_t height) override;
  // Always shows itself, whatever surface is passed.
  CNxSurface* SetSurface(CNxSurface* surface, const NxRect* rect) override;
};

}  // namespace tavok
