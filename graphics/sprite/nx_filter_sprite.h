#pragma once
// A sprite that recolours what its children drew: grey, sepia or negative.
#include "graphics/sprite/nx_sprite.h"

namespace tavok {

enum NxSceneFilter : int32_t { kSceneFilterNone = 0, kSceneFilterGrey = 1, kSceneFilterSepia = 2, kSceneFilterNegative = 3 };

class CNxFilterSprite : public CNxSprite {
 public:
  explicit CNxFilterSprite(CNxSprite* parent = nullptr) : CNxSprite(parent) {}
  void DrawAfterChildren(CNxSurface* surface, const NxRect& clippedLocal) override;
  void SetFilterKind(int32_t kind) { filterKind_ = kind; }
  int32_t FilterKind() const { return filterKind_; }

 private:
  int32_t filterKind_ = kSceneFilterNone;
};

}  // namespace tavok
