#include "graphics/sprite/nx_window.h"

#include <algorithm>

#include "common/log.h"
#include "graphics/nx/nx_blt.h"

namespace tavok {

namespace {
constexpr int32_t kBackBufferSpan = 800;
// A full repaint goes in bands of this many rows: the whole 800x600 screen in
// one. Every layer's rows of a band are read as one run; with 8-row bands a
// heavy scene spent much of its time restarting the memory streams of
// hundreds of layers per band. In bench_scene one band (1.92 MB) came closer
// to a plain copy of every layer than bands of 64 to 300 rows.
constexpr int32_t kBackRows = 600;
}

CNxWindow::CNxWindow() : CNxTrackingSprite(nullptr), bandRows_(kBackRows) { trackingEnabled_ = 1; }

void CNxWindow::SetBandRows(int32_t rows) {
  bandRows_ = rows;
  if (backBuffer_) MakeBackBuffer();
}

CNxWindow::~CNxWindow() = default;

int32_t CNxWindow::SetRect(const NxRect* rect) {
  int32_t ok = CNxSprite::SetRect(rect);
  if (trackingEnabled_) {
    auto* region = Region();
    if (region && region->Width() == Rect().Width() && region->Height() == Rect().Height()) region->MarkAll();
    else RebuildRegion();
  }
  return ok;
}

int32_t CNxWindow::Draw(CNxSurface* surface, const NxRect& clippedLocal) {
  if (Visible()) {
    if ((backgroundColour_ >> 24) != 0) surface->FillRect(&clippedLocal, backgroundColour_);
  } else {
    surface->FillRect(&clippedLocal, darkColour_);
  }
  return 1;
}

void CNxWindow::DrawAfterChildren(CNxSurface* surface, const NxRect& clippedLocal) {
  if (brightness_ == 255) return;
  NxBlt blt;
  blt.flags = kNxBltColourFill;
  if (brightness_ < 255) {
    blt.colour = (darkColour_ & 0x00FFFFFF) | (uint32_t(uint8_t(255 - brightness_)) << 24);
  } else {
    blt.colour = (lightColour_ & 0x00FFFFFF) | (uint32_t(uint8_t(brightness_)) << 24);
  }
  surface->Blt(&clippedLocal, nullptr, nullptr, &blt);
}

void CNxWindow::SetTileSize(int32_t width, int32_t height) {
  CNxTrackingSprite::SetTileSize(width, height);
  MakeBackBuffer();
}

void CNxWindow::MakeBackBuffer() {
  int32_t width = kBackBufferSpan - kBackBufferSpan % tileWidth_;
  if (width <= 0) width = tileWidth_;
  // Whole tile rows, so that a band of dirty tiles fits.
  const int32_t rows = std::max(tileHeight_, bandRows_ / tileHeight_ * tileHeight_);
  if (backBuffer_ && backBuffer_->GetHeight() == rows && backBuffer_->GetWidth() % tileWidth_ == 0) return;
  backBuffer_ = std::make_unique<CNxSurface>(32);
  if (!backBuffer_->Create(width, rows)) {
    TV_ERROR("sprite", "window back buffer %dx%d could not be made", width, rows);
    backBuffer_.reset();
  }
}

bool CNxWindow::Attach(INxPresentTarget* window) {
  if (window_ || !window) return false;
  window_ = window;
  MakeBackBuffer();
  NxRect r{Rect().left, Rect().top, Rect().left + window->ClientWidth(), Rect().top + window->ClientHeight()};
  SetRect(&r);
  return true;
}

INxPresentTarget* CNxWindow::Detach() {
  INxPresentTarget* previous = window_;
  window_ = nullptr;
  backBuffer_.reset();
  return previous;
}

void CNxWindow::SetCursorPos(int32_t x, int32_t y) {
  if (window_) window_->WarpPointer(x, y);
}

void CNxWindow::OnResize(int32_t width, int32_t height) {
  NxRect r{Rect().left, Rect().top, Rect().left + width, Rect().top + height};
  SetRect(&r);
}

bool CNxWindow::BeginPaint(NxPaintContext& context) {
  if (!backBuffer_) return false;
  if (!context.target) {
    context.target = window_;
    context.ownsTarget = true;
  }
  if (!context.target) {
    context.ownsTarget = false;
    return false;
  }
  return true;
}

void CNxWindow::DrawRect(const NxRect& rect, NxPaintContext& context) {
  backBuffer_->SetOrigin(0, 0);
  backBuffer_->SetClipRect(nullptr);
  Render(backBuffer_.get(), rect);
  NxRect shown{rect.left, rect.top, rect.left + std::min(rect.Width(), backBuffer_->GetWidth()),
               rect.top + std::min(rect.Height(), backBuffer_->GetHeight())};
  context.target->PresentStrip(shown, backBuffer_->GetRow(0), backBuffer_->GetPitch());
}

void CNxWindow::EndPaint(NxPaintContext& context) {
  if (context.target) context.target->FinishPresent();
  if (context.ownsTarget) {
    context.target = nullptr;
    context.ownsTarget = false;
  }
}

}  // namespace tavok
