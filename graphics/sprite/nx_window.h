#pragma once
// CNxWindow: the root of a sprite tree bound to a window. Each frame it redraws
// the dirty area into a back buffer of whole tile rows (a band of the screen)
// and hands every band to the window.
#include <cstdint>
#include <memory>

#include "graphics/nx/nx_surface.h"
#include "graphics/sprite/nx_present_target.h"
#include "graphics/sprite/nx_tracking_sprite.h"

namespace tavok {

class CNxWindow : public CNxTrackingSprite {
 public:
  CNxWindow();
  ~CNxWindow() override;

  int32_t SetRect(const NxRect* rect) override;
  CNxSprite* SetParent(CNxSprite*) override { return nullptr; }  // a window is always a root
  int32_t Draw(CNxSurface* surface, const NxRect& clippedLocal) override;
  void DrawAfterChildren(CNxSurface* surface, const NxRect& clippedLocal) override;
  void SetTileSize(int32_t width, int32_t height) override;
  // Rows of a band (rounded down to whole tile rows, at least one); the
  // default suits every scene, benchmarks compare others with it.
  void SetBandRows(int32_t rows);
  bool BeginPaint(NxPaintContext& context) override;
  void DrawRect(const NxRect& rect, NxPaintContext& context) override;
  void EndPaint(NxPaintContext& context) override;

  // Binds the window: makes the back buffer and takes its client size. Fails
  // when already attached.
  virtual bool Attach(INxPresentTarget* window);
  virtual INxPresentTarget* Detach();
  void SetCursorPos(int32_t x, int32_t y);
  // The client area changed size.
  void OnResize(int32_t width, int32_t height);

  INxPresentTarget* Window() const { return window_; }
  CNxSurface* BackBuffer() const { return backBuffer_.get(); }

  void SetBackgroundColour(uint32_t c) { backgroundColour_ = c; InvalidateContents(); }
  void SetLightColour(uint32_t c) { lightColour_ = c; InvalidateContents(); }
  void SetDarkColour(uint32_t c) { darkColour_ = c; InvalidateContents(); }
  // 0..511: below 255 darkens towards darkColour, above lightens towards lightColour.
  void SetBrightness(int32_t b) { brightness_ = b; InvalidateContents(); }
  int32_t Brightness() const { return brightness_; }
  uint32_t BackgroundColour() const { return backgroundColour_; }

 private:
  void MakeBackBuffer();

  uint32_t backgroundColour_ = 0xFFFFFFFF;  // the desktop's window colour: opaque white
  uint32_t lightColour_ = 0xFFFFFFFF;
  uint32_t darkColour_ = 0xFF000000;
  int32_t brightness_ = 255;
  int32_t bandRows_;
  std::unique_ptr<CNxSurface> backBuffer_;
  INxPresentTarget* window_ = nullptr;
};

}  // namespace tavok
