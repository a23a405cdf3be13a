#pragma once
// The drawers behind CNxSurface::Blt and Filter: one shared custom drawer per
// destination depth, and a dynamic drawer per surface for blits with bit 31.
#include <cstdint>
#include <mutex>

#include "graphics/nx/nx_blt.h"
#include "graphics/nx/nx_types.h"

namespace tavok {
class CNxSurface;
}

namespace tavok::NxDrawLocal {

// Rectangles are as Blt received them: the destination relative to the origin,
// the source in source coordinates (right < left mirrors, bottom < top flips).
// Every routine returns non-zero on success, also when nothing was drawn.
class CNxCustomDraw {
 public:
  virtual ~CNxCustomDraw() = default;
  using Surface = CNxSurface;
  virtual int BlurCopy(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;   // 0
  virtual int MaskCopy(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;   // 1
  virtual int Copy(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;       // 2
  virtual int Rule(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;       // 3
  virtual int OpacityBlend(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;  // 4
  virtual int AlphaBlend(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;    // 5
  virtual int OpacityDestAlpha(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;  // 6
  virtual int AlphaDestAlpha(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;    // 7
  virtual int ColourBlurCoverage(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;  // 8
  virtual int MaskFill(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;   // 9
  virtual int FillRect(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;   // 10
  virtual int ColourFill(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0; // 11
  virtual int ColourCoverage(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0;  // 12
  virtual int ColourDestAlpha(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr, const NxBlt& b) = 0; // 13
  virtual int ColourCoverageDestAlpha(Surface& d, const NxRect& dr, const Surface& s, const NxRect& sr,
                                      const NxBlt& b) = 0;  // 14
  virtual int GreyFilter(Surface& d, const NxRect& dr, const NxFilterBlt& f) = 0;      // 15
  virtual int ToneFilter(Surface& d, const NxRect& dr, const NxFilterBlt& f) = 0;      // 16
  virtual int HlsFilter(Surface& d, const NxRect& dr, const NxFilterBlt& f) = 0;       // 17
  virtual int NegativeFilter(Surface& d, const NxRect& dr, const NxFilterBlt& f) = 0;  // 18
};

// The shared drawers (stateless, one per process).
CNxCustomDraw* CustomDraw8();
CNxCustomDraw* CustomDraw32();
// The routines behind the 32-bit dynamic drawer: the same arithmetic, and blend
// modes and destination alpha also on stretched rectangles.
CNxCustomDraw* DynamicVariantDraw32();

// Picks the routine of a blit by its flags and runs it (steps 4-5 of Blt).
int DispatchBlt(CNxCustomDraw& draw, CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr,
                const NxBlt& b);

// Per-surface drawer for blits with bit 31. The 32-bit one keeps the variant
// chosen for the last (stretched, flags, direction) key and runs it under its
// lock; it selects among compiled routines and generates no code. The 8-bit one
// supports nothing.
class CNxDynamicDraw {
 public:
  virtual ~CNxDynamicDraw() = default;
  virtual int Blt(CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr, const NxBlt& b) = 0;
};

class CNxDynamicDraw8 final : public CNxDynamicDraw {
 public:
  int Blt(CNxSurface&, const NxRect&, const CNxSurface&, const NxRect&, const NxBlt&) override { return 0; }
};

class CNxDynamicDraw32 final : public CNxDynamicDraw {
 public:
  int Blt(CNxSurface& d, const NxRect& dr, const CNxSurface& s, const NxRect& sr, const NxBlt& b) override;

 private:
  using Routine = int (*)(CNxSurface&, const NxRect&, const CNxSurface&, const NxRect&, const NxBlt&);
  std::mutex lock_;
  bool built_ = false;
  bool keyStretched_ = false, keyReverse_ = false;
  uint32_t keyFlags_ = 0;
  Routine routine_ = nullptr;
};

}  // namespace tavok::NxDrawLocal
