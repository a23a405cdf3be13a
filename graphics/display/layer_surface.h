#pragma once
// A layer's decoded cell. Layers that show the same cell of the same pack
// view one decoded picture (see DecodeLayerCell); every accessor that may
// write through the pointer (the non-const ones) first makes the layer's
// pixels its own, so a layer drawing on its cell never changes another's.
// Readers that hold the slot non-const and only look use Shown().
#include <cstddef>
#include <memory>

#include "graphics/nx/nx_surface.h"

namespace tavok {

class LayerSurface {
 public:
  LayerSurface() = default;
  LayerSurface(std::unique_ptr<CNxSurface> surface) : surface_(std::move(surface)) {}
  LayerSurface& operator=(std::unique_ptr<CNxSurface> surface) {
    surface_ = std::move(surface);
    return *this;
  }

  explicit operator bool() const { return surface_ != nullptr; }
  friend bool operator==(const LayerSurface& a, std::nullptr_t) { return a.surface_ == nullptr; }
  CNxSurface* get() { return Writable(); }
  CNxSurface* operator->() { return Writable(); }
  CNxSurface& operator*() { return *Writable(); }
  const CNxSurface* get() const { return surface_.get(); }
  const CNxSurface* operator->() const { return surface_.get(); }
  const CNxSurface& operator*() const { return *surface_; }
  const CNxSurface* Shown() const { return surface_.get(); }
  void reset() { surface_.reset(); }

 private:
  CNxSurface* Writable() {
    if (surface_ && surface_->SharesPixels() && !surface_->MakePrivate()) return NoPixels();
    return surface_.get();
  }
  // Out of memory for a private copy: writes go nowhere rather than into
  // pixels other layers show (MakePrivate has logged it).
  static CNxSurface* NoPixels() {
    static CNxSurface none(32);
    return &none;
  }

  std::unique_ptr<CNxSurface> surface_;
};

}  // namespace tavok
