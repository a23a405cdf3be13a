/*
 * Recolours the area its children have just painted, in place and within the clipped rectangle,
 * using one or two filter passes chosen by filterKind_.
 */
#include "graphics/sprite/nx_filter_sprite.h"

#include "graphics/nx/nx_blt.h"
#include "graphics/nx/nx_surface.h"

namespace tavok {

namespace {
NxFilterBlt WithOpacity(NxFilterBlt f, uint32_t opacity) {
  f.flags |= kNxFilterOpacity;
  f.opacity = opacity;
  return f;
}
NxFilterBlt Plain(uint32_t kind) {
  NxFilterBlt f;
  f.flags = kind;
  return f;
}
}  // namespace

void CNxFilterSprite::DrawAfterChildren(CNxSurface* surface, const NxRect& clippedLocal) {
  switch (filterKind_) {
    case kSceneFilterGrey:
      surface->Filter(&clippedLocal, WithOpacity(Plain(kNxFilterGrey), 255));
      break;
    case kSceneFilterSepia:
      // Sepia: mostly grey, then warmed towards brown.
      surface->Filter(&clippedLocal, WithOpacity(Plain(kNxFilterGrey), 240));
      // Has to follow the grey pass, since it tones that pass's result rather than the original
      // colours.
      surface->Filter(&clippedLocal, WithOpacity(NxFilterBlt::Tone(107, 128, 152, -4, 0, 24), 255));
      break;
    case kSceneFilterNegative:
      surface->Filter(&clippedLocal, WithOpacity(Plain(kNxFilterNegative), 255));
      break;
    // No filter and unknown kinds leave the picture as drawn.
    default:
      break;
  }
}

}  // namespace tavok
