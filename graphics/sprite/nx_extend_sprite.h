#pragma once
// CNxExtendSprite: a full-screen surface sprite that draws its picture at its own
// position with a source rectangle, centred scaling, rotation, opacity, a blend
// mode, horizontal blur, a per-row wave, smooth stretching and an optional
// 8-bit mask. Every scene layer shows through one. Setters repaint the sprite.
#include <cstdint>
#include <memory>

#include "graphics/sprite/extend_wave.h"
#include "graphics/sprite/nx_surface_sprite.h"

namespace tavok {

class CNxExtendSprite : public CNxSurfaceSprite {
 public:
  explicit CNxExtendSprite(CNxSprite* parent = nullptr);
  ~CNxExtendSprite() override;

  void OnFrame() override;  // advances the wave
  int32_t Draw(CNxSurface* target, const NxRect& clippedLocal) override;
  // The surface (not owned) becomes the base picture; the source rectangle
  // becomes (0, 0, width, height) of the sprite rectangle.
  CNxSurface* SetSurface(CNxSurface* surface, const NxRect* rect) override;

  void SetSourceRect(const NxRect* rect);  // none: the sprite rectangle
  void SetPicturePosition(int32_t x, int32_t y);
  void SetExtraOffset(int32_t x, int32_t y);
  void SetScale(double sx, double sy);
  void SetOpacity(double value);  // 0..1
  void SetBlur(double value);     // 0..1 of the largest radius, 127
  void SetSmoothing(bool on);
  // Whole degrees; with smoothing (and smoothAllowed) the picture is rotated
  // by three shears, otherwise by nearest sampling.
  void SetRotation(bool smoothAllowed, double degrees);
  void SetWave(int32_t phase, int32_t amplitude, int32_t speed);
  // Draws through the 8-bit mask (owned by the caller) from now on.
  void SetMask(CNxSurface* mask);
  void SetBlendMode(int32_t mode);

  int32_t PositionX() const { return positionX_; }
  int32_t PositionY() const { return positionY_; }
  const NxRect& SourceRect() const { return sourceRect_; }
  double Rotation() const { return rotation_; }
  const NxRect& RotatedRect() const { return rotatedRect_; }
  int32_t RotationOffsetX() const { return rotationOffsetX_; }
  int32_t RotationOffsetY() const { return rotationOffsetY_; }
  CNxSurface* RotatedSurface() const { return rotatedSurface_.get(); }
  CNxSurface* BaseSurface() const { return baseSurface_; }
  double ScaleX() const { return scaleX_; }
  double ScaleY() const { return scaleY_; }
  int32_t Opacity() const { return opacity_; }
  int32_t BlurRadius() const { return blurRadius_; }
  int32_t Smoothing() const { return smoothing_; }
  int32_t WavePhase() const { return wavePhase_; }
  int32_t WaveSpeed() const { return waveSpeed_; }
  int32_t WaveAt(int32_t j) const { return waveTable_.At(j); }
  int32_t BlendMode() const { return blendMode_; }
  bool MaskOn() const { return maskOn_ != 0; }

  // The blit record Draw starts from, with the sprite's own properties added.
  NxBlt EffectiveBlt() const;

 private:
  void DrawPicture(CNxSurface* target, const CNxSurface* source, const NxRect& src, const NxRect& dest,
                   const NxRect& clippedLocal, const NxBlt& blt);

  int32_t positionX_ = 0, positionY_ = 0;
  NxRect sourceRect_;
  int32_t extraOffsetX_ = 0, extraOffsetY_ = 0;
  CNxSurface* baseSurface_ = nullptr;
  std::unique_ptr<CNxSurface> rotatedSurface_;
  double rotation_ = 0;
  int32_t rotationOffsetX_ = 0, rotationOffsetY_ = 0;
  NxRect rotatedRect_;
  double scaleX_ = 1.0, scaleY_ = 1.0;
  int32_t smoothing_ = 0;
  int32_t opacity_ = 255;
  int32_t blurRadius_ = 0;
  int32_t maskOn_ = 0;
  std::unique_ptr<CNxSurface> maskWorkSurface_;
  CNxSurface* maskSurface_ = nullptr;
  int32_t wavePhase_ = 0, waveSpeed_ = 0, waveAmplitude_ = 0;
  WaveTable waveTable_;
  int32_t blendMode_ = 0;
};

}  // namespace tavok
