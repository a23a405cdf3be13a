/*
 * Maintains the sprite tree and finds the screen area that changed in each frame. Property setters
 * raise change flags, which Collect passes to Invalidate. That fills dirtyRect_, the screen area
 * to uncover, and pendingRect_, the local area to paint again; Collect then adds both to the
 * update region. drawnRect_ remembers where a sprite last appeared, so that place can be repainted
 * once it moves or disappears.
 */
#include "graphics/sprite/nx_sprite.h"

#include <algorithm>

namespace tavok {

CNxSprite::CNxSprite(CNxSprite*) {}

CNxSprite::~CNxSprite() {
  // Children go last first; each one must not try to leave this sprite again.
  while (!children_.empty()) {
    std::unique_ptr<CNxSprite> child = std::move(children_.back());
    children_.pop_back();
    child->parent_ = nullptr;
    child.reset();
  }
  if (parent_) {
    std::unique_ptr<CNxSprite> self;
    parent_->RemoveChild(this, &self);
    (void)self.release();  // already being destroyed
  }
}

void AdoptSprite(CNxSprite* parent, std::unique_ptr<CNxSprite> child) {
  if (!parent || !child) return;
  parent->Append(std::move(child));
}

void CNxSprite::Append(std::unique_ptr<CNxSprite> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  changeFlags_ |= kChanged;
  sortPending_ = 1;
}

void DestroySprite(CNxSprite* sprite) {
  if (!sprite) return;
  // The sprite leaves its parent, which takes over its dirty area, and is destroyed when this
  // pointer goes out of scope.
  std::unique_ptr<CNxSprite> owned = sprite->DetachFromParent();
  // A root has no owner here; its owner destroys it.
}

std::unique_ptr<CNxSprite> CNxSprite::DetachFromParent() {
  std::unique_ptr<CNxSprite> out;
  if (parent_) {
    parent_->RemoveChild(this, &out);
    parent_ = nullptr;
  }
  return out;
}

int32_t CNxSprite::RemoveChild(CNxSprite* child, std::unique_ptr<CNxSprite>* out) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const std::unique_ptr<CNxSprite>& c) { return c.get() == child; });
  if (it == children_.end()) return 0;
  // The area the child covered must be repainted without it.
  child->Invalidate(1, 1);
  dirtyRect_ = RectUnion(dirtyRect_, child->dirtyRect_);
  if (out) *out = std::move(*it);
  else (void)it->release();
  children_.erase(it);
  return 1;
}

int32_t CNxSprite::Show(int32_t visible) {
  int32_t previous = visible_;
  if (visible != visible_) {
    visible_ = visible;
    changeFlags_ |= kChanged | kVisibilityChanged;
  }
  return previous;
}

int32_t CNxSprite::SetPos(int32_t x, int32_t y) {
  if (x != x_ || y != y_) {
    x_ = x;
    y_ = y;
    changeFlags_ |= kChanged | kMoved;
  }
  return 1;
}

int32_t CNxSprite::SetZ(int32_t z) {
  if (IsRoot()) return z;
  int32_t previous = z_;
  if (z != z_) {
    z_ = z;
    parent_->sortPending_ = 1;
    changeFlags_ |= kChanged;
  }
  return previous;
}

int32_t CNxSprite::SetOffset(int32_t x, int32_t y) {
  if (x != offsetX_ || y != offsetY_) {
    offsetX_ = x;
    offsetY_ = y;
    changeFlags_ |= kChanged;
  }
  return 1;
}

int32_t CNxSprite::SetRect(const NxRect* rect) {
  if (!rect || rect->Width() < 0 || rect->Height() < 0) rect_ = {};
  else rect_ = *rect;
  changeFlags_ |= kChanged;
  // A root's new rectangle changes the screen space itself, so areas remembered for the whole tree
  // are dropped and everything is queued again.
  if (IsRoot()) ResetTracking();
  return 1;
}

void CNxSprite::ResetTracking() {
  pendingRect_ = rect_;
  changeFlags_ = 0;
  dirtyRect_ = {};
  drawnRect_ = {};
  for (auto& c : children_) c->ResetTracking();
}

CNxSprite* CNxSprite::SetParent(CNxSprite* parent) {
  if (parent == this) return nullptr;
  CNxSprite* previous = parent_;
  // Only a sprite that already has a parent can move to another; for a root or a null target the
  // tree stays as it is.
  if (parent == parent_ || !parent_ || !parent) return previous;
  std::unique_ptr<CNxSprite> self;
  parent_->RemoveChild(this, &self);
  parent->Append(std::move(self));
  return previous;
}

int32_t CNxSprite::Draw(CNxSurface*, const NxRect&) { return 1; }

void CNxSprite::SortChildren(bool ownOnly) {
  if (sortPending_) {
    sortPending_ = 0;
    // The sort is stable, so siblings with equal z keep their present order.
    std::stable_sort(children_.begin(), children_.end(),
                     [](const std::unique_ptr<CNxSprite>& a, const std::unique_ptr<CNxSprite>& b) {
                       return a->z_ < b->z_;
                     });
  }
  if (!ownOnly)
    for (auto& c : children_) c->SortChildren(false);
}

int32_t CNxSprite::Invalidate(int32_t hidden, int32_t moved) {
  hidden |= (changeFlags_ & kVisibilityChanged) ? 1 : 0;
  moved |= (changeFlags_ & kMoved) ? 1 : 0;
  changeFlags_ = 0;
  // A hidden sprite has nothing to repaint, unless it has just been hidden and must uncover its
  // place.
  if (!visible_ && !hidden) return 0;
  // Children of a clipping sprite lie within its drawn area, so its own rectangle covers them
  // unless it moves; then they need queuing at their new place. Without clipping they may stick
  // out and must report for themselves.
  if (!clipChildren_ || moved) {
    for (auto& c : children_) {
      if (c->Invalidate(hidden, moved)) {
        dirtyRect_ = RectUnion(dirtyRect_, c->dirtyRect_);
        c->dirtyRect_ = {};
      }
    }
  }
  pendingRect_ = rect_;
  dirtyRect_ = RectUnion(dirtyRect_, drawnRect_);
  return 1;
}

int32_t CNxSprite::Collect(NxDrawLocal::CNxUpdateRegion& region, const NxRect& clip, bool callHooks,
                           int32_t px, int32_t py) {
  int32_t result = 0;
  if (callHooks) OnFrame();
  if (changeFlags_ != 0) Invalidate(0, 0);
  // Comes before the visibility test, since a sprite hidden in this frame still has to uncover its
  // old area.
  if (!dirtyRect_.IsEmpty()) {
    region.AddRect(dirtyRect_);
    dirtyRect_ = {};
    result = 1;
  }
  if (!IsRoot()) {
    if (!visible_) return result;
    px += x_ + offsetX_;
    py += y_ + offsetY_;
  }
  if (!pendingRect_.IsEmpty()) {
    // The rectangle's top-left corner lands on (px, py): with rect_.left 10 and px 100, a pending
    // left edge of 15 shows at 105.
    NxRect onScreen = RectMoved(pendingRect_, px - rect_.left, py - rect_.top);
    NxRect clipped;
    bool whole = pendingRect_ == rect_;
    if (RectClip(clipped, onScreen, clip)) {
      if (whole) drawnRect_ = clipped;
      region.AddRect(clipped);
      // Off screen, the notice stays pending until the sprite is next queued inside the clip.
      if (notifyPending_) {
        notifyPending_ = 0;
        OnAreaQueued();
      }
      result = 1;
    } else if (whole) {
      drawnRect_ = {};
    }
    pendingRect_ = {};
  }
  // This also skips the children's OnFrame hooks while a clipping sprite is off screen.
  if (clipChildren_ && drawnRect_.IsEmpty()) return result;
  NxRect childClip = clip;
  // The root's position and offset shift its children but not its own rectangle, so they are added
  // only after that has been queued.
  if (IsRoot()) {
    px += x_ + offsetX_;
    py += y_ + offsetY_;
  } else if (clipChildren_) {
    childClip = drawnRect_;
  }
  SortChildren(true);
  for (auto& c : children_) result |= c->Collect(region, childClip, callHooks, px, py);
  return result;
}

}  // namespace tavok
