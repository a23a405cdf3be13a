// The painting walk of the sprite tree (Paint, Render).
#include "graphics/nx/nx_surface.h"
#include "graphics/sprite/nx_sprite.h"

namespace tavok {

void CNxSprite::PaintChildren(CNxSurface* surface, int32_t targetX, int32_t targetY, int32_t px, int32_t py,
                              const NxRect& clip) {
  for (auto& c : children_) c->Paint(surface, targetX, targetY, px, py, clip);
}

void CNxSprite::Paint(CNxSurface* surface, int32_t targetX, int32_t targetY, int32_t px, int32_t py,
                      const NxRect& clip) {
  int32_t sx = px, sy = py;
  if (!IsRoot()) {
    if (!visible_) return;
    sx += x_ + offsetX_;
    sy += y_ + offsetY_;
  }
  // The root is drawn at the paint origin; its own position moves its children.
  int32_t childX = IsRoot() ? px + x_ + offsetX_ : sx;
  int32_t childY = IsRoot() ? py + y_ + offsetY_ : sy;
  NxRect placed{sx, sy, sx + rect_.Width(), sy + rect_.Height()};
  NxRect clipped;
  if (!RectClip(clipped, placed, clip)) {
    if (IsRoot() ? visible_ != 0 : !clipChildren_) PaintChildren(surface, targetX, targetY, childX, childY, clip);
    return;
  }
  int32_t originX = targetX - clip.left + sx - rect_.left;
  int32_t originY = targetY - clip.top + sy - rect_.top;
  NxRect local = RectMoved(clipped, rect_.left - sx, rect_.top - sy);
  NxRect surfaceClip = RectMoved(local, originX, originY);
  surface->SetOrigin(originX, originY);
  surface->SetClipRect(&surfaceClip);
  if (Draw(surface, local)) {
    if (clipChildren_) {
      PaintChildren(surface, targetX + clipped.left - clip.left, targetY + clipped.top - clip.top, childX, childY,
                    clipped);
    } else {
      PaintChildren(surface, targetX, targetY, childX, childY, clip);
    }
  }
  surface->SetOrigin(originX, originY);
  surface->SetClipRect(&surfaceClip);
  DrawAfterChildren(surface, local);
}

void CNxSprite::Render(CNxSurface* surface, const NxRect& area) {
  // A sprite inside the tree is the root of this picture: hidden or not, it
  // is drawn (its hidden children are not). The tree's own root keeps its
  // flag: a hidden screen shows its dark colour.
  const int32_t visible = visible_;
  if (!IsRoot()) visible_ = 1;
  int32_t ox = surface->GetOriginX(), oy = surface->GetOriginY();
  NxRect savedClip = surface->GetClipRect();
  // The surface's clip rectangle, seen in screen coordinates.
  NxRect reachable = RectMoved(savedClip, area.left - ox, area.top - oy);
  NxRect clip;
  if (RectClip(clip, area, reachable)) {
    Paint(surface, ox + clip.left - area.left, oy + clip.top - area.top, 0, 0, clip);
  }
  surface->SetOrigin(ox, oy);
  surface->SetClipRect(&savedClip);
  visible_ = visible;
}

}  // namespace tavok
