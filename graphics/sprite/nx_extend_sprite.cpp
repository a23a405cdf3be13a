/*
 * Turns the stored picture settings into blits at draw time. Setters record a value and ask for a
 * repaint, but a rotation is computed at once into a surface of its own. Draw picks source and
 * destination rectangles, scales about the centre, adds the rotation offset and the position, and
 * hands over to DrawPicture, either directly or through the mask's work surface. The rotated
 * surface is a snapshot of the base surface, source rectangle and smoothing flag, so SetRotation
 * has to be called after those are set.
 */
#include "graphics/sprite/nx_extend_sprite.h"

#include <cmath>

#include "common/log.h"
#include "graphics/sprite/extend_rotation.h"

namespace tavok {

namespace {
constexpr NxRect kScreenRect{0, 0, 800, 600};
// The mask shows the picture where it is bright: full above 222, a ramp from 127.
constexpr uint32_t kMaskPhase = 384;
constexpr uint32_t kMaskVague = 96;

BottomUpImage ReadImage(const CNxSurface& s) {
  BottomUpImage img(s.GetWidth(), s.GetHeight());
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) img.TopDown(x, y) = *s.Pixel32(x, y);
  return img;
}

std::unique_ptr<CNxSurface> MakeSurface(const BottomUpImage& img) {
  auto s = std::make_unique<CNxSurface>(32);
  // An empty picture and a failed Create both give null; SetRotation then leaves surface_ null and
  // Draw paints nothing.
  if (img.width <= 0 || img.height <= 0 || !s->Create(img.width, img.height)) return nullptr;
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) *s->Pixel32(x, y) = img.TopDown(x, y);
  return s;
}
}  // namespace

CNxExtendSprite::CNxExtendSprite(CNxSprite* parent) : CNxSurfaceSprite(parent) {}

CNxExtendSprite::~CNxExtendSprite() = default;

CNxSurface* CNxExtendSprite::SetSurface(CNxSurface* surface, const NxRect* rect) {
  CNxSurface* previous = CNxSurfaceSprite::SetSurface(surface, rect);
  baseSurface_ = surface;
  sourceRect_ = {0, 0, Rect().Width(), Rect().Height()};
  InvalidateContents();
  return previous;
}

void CNxExtendSprite::SetSourceRect(const NxRect* rect) {
  sourceRect_ = rect ? *rect : Rect();
  InvalidateContents();
}

void CNxExtendSprite::SetPicturePosition(int32_t x, int32_t y) {
  positionX_ = x;
  positionY_ = y;
  InvalidateContents();
}

void CNxExtendSprite::SetExtraOffset(int32_t x, int32_t y) {
  extraOffsetX_ = x;
  extraOffsetY_ = y;
  InvalidateContents();
}

void CNxExtendSprite::SetScale(double sx, double sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  InvalidateContents();
}

void CNxExtendSprite::SetOpacity(double value) {
  // Truncates: 0.5 gives 127, and within 0..1 only 1.0 reaches 255, the value at which
  // EffectiveBlt leaves the opacity flag out.
  opacity_ = int32_t(value * 255);
  InvalidateContents();
}

void CNxExtendSprite::SetBlur(double value) {
  blurRadius_ = int32_t(value * 127);
  InvalidateContents();
}

void CNxExtendSprite::SetSmoothing(bool on) {
  smoothing_ = on ? 1 : 0;
  InvalidateContents();
}

void CNxExtendSprite::SetBlendMode(int32_t mode) {
  blendMode_ = mode;
  InvalidateContents();
}

void CNxExtendSprite::SetWave(int32_t phase, int32_t amplitude, int32_t speed) {
  int32_t p = phase % 360;
  if (p != wavePhase_) wavePhase_ = p;
  waveAmplitude_ = amplitude;
  waveTable_.SetAmplitude(amplitude);
  waveSpeed_ = speed;
  InvalidateContents();
}

void CNxExtendSprite::SetMask(CNxSurface* mask) {
  maskOn_ = 1;
  maskSurface_ = mask;
  // The work surface always belongs to the current mask's size. With a null mask there is none
  // while maskOn_ stays 1, and Draw then paints nothing.
  maskWorkSurface_.reset();
  if (mask && mask->HasPixels()) {
    auto work = std::make_unique<CNxSurface>(32);
    if (work->Create(mask->GetWidth(), mask->GetHeight())) maskWorkSurface_ = std::move(work);
  }
  InvalidateContents();
}

void CNxExtendSprite::OnFrame() {
  // The remainder keeps its sign, so a negative speed can take the phase below zero. Speed 0
  // leaves the phase alone and costs no repaint.
  int32_t next = (wavePhase_ + waveSpeed_) % 360;
  if (next != wavePhase_) {
    wavePhase_ = next;
    InvalidateContents();
  }
}

void CNxExtendSprite::SetRotation(bool smoothAllowed, double degrees) {
  // Drops the fraction first, then reduces to one turn: -90.7 becomes -90 and, after the next
  // line, 270.
  int32_t a = int32_t(std::fmod(std::trunc(degrees), 360.0));
  if (a < 0) a += 360;  // a turn backwards is the same picture as the turn forwards to it
  rotation_ = a;
  // surface_ may still point at the surface freed here, so each branch below must assign it before
  // the next Draw.
  rotatedSurface_.reset();
  if (a == 0) {
    surface_ = baseSurface_;
  } else if (baseSurface_ && baseSurface_->HasPixels() && !sourceRect_.IsEmpty()) {
    CNxSurface copy(32);
    if (copy.Create(sourceRect_.Width(), sourceRect_.Height())) {
      NxRect dest{0, 0, sourceRect_.Width(), sourceRect_.Height()};
      // Only the source part is turned, and the 32-bit copy gives ReadImage pixels it can read
      // through Pixel32.
      copy.Blt(&dest, baseSurface_, &sourceRect_, nullptr);
      BottomUpImage picture = ReadImage(copy);
      BottomUpImage rotated;
      if (smoothing_ && smoothAllowed) {
        // This path works with the complement, which Rotation() then reports: a request for 90
        // stores 270. As a is 1..359 here, the result is never 0 and Draw still takes the rotated
        // branch.
        rotation_ = 360 - a;
        rotated = RotateThreeShear(picture, rotation_);
      } else {
        rotated = RotateNearest(picture, a);
      }
      rotatedSurface_ = MakeSurface(rotated);
      if (!rotatedSurface_) TV_WARN("sprite", "rotation by %d degrees gave no picture", a);
      rotatedRect_ = {0, 0, rotated.width, rotated.height};
      // Half the size difference keeps the centre in place: a 100 wide source turned into a 140
      // wide picture starts at -20.
      rotationOffsetX_ = (sourceRect_.Width() - rotated.width) / 2;
      rotationOffsetY_ = (sourceRect_.Height() - rotated.height) / 2;
    }
    surface_ = rotatedSurface_.get();
  } else {
    surface_ = nullptr;
  }
  CNxSprite::SetRect(&kScreenRect);
  InvalidateContents();
}

NxBlt CNxExtendSprite::EffectiveBlt() const {
  NxBlt blt = GetBlt();
  // The mask keeps a blend mode from setting flag bits outside the blend field.
  blt.flags |= uint32_t(blendMode_) & kNxBltBlendMask;
  if (smoothing_) blt.flags |= kNxBltSmooth;
  if (opacity_ != 255) {
    blt.flags |= kNxBltOpacity;
    blt.opacity = uint32_t(opacity_);
  }
  if (blurRadius_ != 0 && scaleX_ == 1.0 && scaleY_ == 1.0) {
    blt.flags |= kNxBltBlur;
    blt.blurRadius = uint32_t(blurRadius_);
  }
  return blt;
}

void CNxExtendSprite::DrawPicture(CNxSurface* target, const CNxSurface* source, const NxRect& src,
                                  const NxRect& dest, const NxRect& clippedLocal, const NxBlt& blt) {
  // The wave needs a positive speed and an unscaled picture, because each destination row is
  // copied from exactly one source row.
  if (waveSpeed_ > 0 && scaleX_ == 1.0 && scaleY_ == 1.0) {
    int32_t top = std::max(clippedLocal.top, dest.top);
    int32_t bottom = std::min(clippedLocal.bottom, dest.bottom);
    for (int32_t y = top; y < bottom; ++y) {
      int32_t row = y - dest.top;
      // Rows count from the picture's top, not the strip's, so the wave joins up across strips.
      // With phase 10, speed 3 and row 20 the angle is 70. The 64-bit sum cannot overflow.
      int64_t angle = int64_t(wavePhase_) + int64_t(waveSpeed_) * row;
      int32_t shift = angle < 0 ? 0 : waveTable_.At(int32_t(angle % 360));
      NxRect d{dest.left + shift, y, dest.right + shift, y + 1};
      NxRect s{src.left, src.top + row, src.right, src.top + row + 1};
      target->Blt(&d, source, &s, &blt);
    }
    return;
  }
  target->Blt(&dest, source, &src, &blt);
}

int32_t CNxExtendSprite::Draw(CNxSurface* target, const NxRect& clippedLocal) {
  NxBlt blt = EffectiveBlt();
  // Returning 1 although nothing is painted still lets the children draw.
  if (scaleX_ == 0.0 || scaleY_ == 0.0 || !surface_ || !surface_->HasPixels()) return 1;
  NxRect src = sourceRect_;
  if (rotation_ != 0) {
    src = rotatedRect_;
    // Rotation leaves corners with zero alpha, which must not cover what lies beneath.
    blt.flags |= kNxBltSrcAlpha;
  }
  NxRect dest{0, 0, src.Width(), src.Height()};
  if (scaleX_ != 1.0 || scaleY_ != 1.0) {
    int32_t w = int32_t(dest.right * scaleX_);
    int32_t h = int32_t(dest.bottom * scaleY_);
    // Centres the scaled picture on the unscaled one: width 200 at scale 0.5 gives 100 and runs
    // from 50 to 150.
    int32_t dx = (src.Width() - w) / 2;
    int32_t dy = (src.Height() - h) / 2;
    dest = {dx, dy, dx + w, dy + h};
  }
  if (rotation_ != 0) dest.Offset(rotationOffsetX_, rotationOffsetY_);
  int32_t moveX = positionX_ + extraOffsetX_, moveY = positionY_ + extraOffsetY_;
  if (!maskOn_) {
    dest.Offset(moveX, moveY);
    DrawPicture(target, surface_, src, dest, clippedLocal, blt);
    return 1;
  }
  if (!maskWorkSurface_ || !maskSurface_) return 1;
  if (clippedLocal.top == 0) {
    // The first strip of a repaint renews the picture at the mask's size.
    maskWorkSurface_->SetOrigin(0, 0);
    maskWorkSurface_->SetClipRect(nullptr);
    maskWorkSurface_->Blt(&dest, surface_, &src, nullptr);
  }
  NxRect whole = maskWorkSurface_->GetRect();
  // The picture was put into the work surface without the move; shifting the whole surface here
  // carries picture and mask together.
  NxRect maskDest = RectMoved(whole, moveX, moveY);
  blt.flags |= kNxBltRule;
  blt.rule = maskSurface_;
  blt.ruleX = 0;
  blt.ruleY = 0;
  blt.colour = kMaskPhase;
  blt.vague = kMaskVague;
  DrawPicture(target, maskWorkSurface_.get(), whole, maskDest, clippedLocal, blt);
  return 1;
}

}  // namespace tavok
