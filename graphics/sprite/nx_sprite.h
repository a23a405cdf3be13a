#pragma once
// The retained sprite tree. A sprite has a rectangle in local coordinates, a
// position in its parent's child coordinates, a z order among its siblings and a
// visibility flag; it draws itself and then its children. Each frame Collect
// finds what changed and Paint redraws the changed screen area.
//
// Ownership: a parent owns its children. Create children with MakeSprite and
// destroy them with DestroySprite (or by destroying an ancestor). Main thread only.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/sprite/sprite_rect.h"
#include "graphics/sprite/tracking_update_region.h"

namespace tavok {

class CNxSurface;

class CNxSprite {
 public:
  // Change flags.
  static constexpr uint32_t kChanged = 1, kMoved = 2, kVisibilityChanged = 4;

  // The parent is not joined here: MakeSprite (AdoptSprite) appends the new
  // sprite to it once it is owned.
  explicit CNxSprite(CNxSprite* parent = nullptr);
  virtual ~CNxSprite();
  CNxSprite(const CNxSprite&) = delete;
  CNxSprite& operator=(const CNxSprite&) = delete;

  virtual int32_t Show(int32_t visible);             // returns the previous flag
  virtual int32_t SetPos(int32_t x, int32_t y);      // returns 1
  virtual int32_t SetZ(int32_t z);                   // returns the previous z (root: the argument)
  virtual int32_t SetOffset(int32_t x, int32_t y);   // returns 1
  virtual int32_t SetRect(const NxRect* rect);   // none or negative size: empty
  virtual CNxSprite* SetParent(CNxSprite* parent);   // returns the previous parent; itself: none
  virtual void OnFrame() {}
  virtual void OnAreaQueued() {}
  // Draws the sprite into the surface (origin and clip already map local
  // coordinates); returns non-zero when the children are to be drawn.
  virtual int32_t Draw(CNxSurface* surface, const NxRect& clippedLocal);
  virtual void DrawAfterChildren(CNxSurface*, const NxRect&) {}

  // The contents changed: the whole sprite is repainted at the next update.
  void InvalidateContents() { pendingRect_ = rect_; notifyPending_ = 1; }
  void SortChildren(bool ownOnly);
  void SetClipChildren(int32_t on) { clipChildren_ = on; changeFlags_ |= kChanged; }

  CNxSprite* Parent() const { return parent_; }
  const NxRect& Rect() const { return rect_; }
  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  int32_t Z() const { return z_; }
  int32_t Visible() const { return visible_; }
  int32_t OffsetX() const { return offsetX_; }
  int32_t OffsetY() const { return offsetY_; }
  int32_t ClipChildren() const { return clipChildren_; }
  uint32_t ChangeFlags() const { return changeFlags_; }
  const NxRect& DirtyRect() const { return dirtyRect_; }
  const NxRect& DrawnRect() const { return drawnRect_; }
  const NxRect& PendingRect() const { return pendingRect_; }
  size_t ChildCount() const { return children_.size(); }
  CNxSprite* Child(size_t i) const { return children_[i].get(); }

  // Collect runs over the whole tree once per frame and adds the changed screen
  // area to region; returns non-zero when anything changed.
  int32_t Collect(NxDrawLocal::CNxUpdateRegion& region, const NxRect& clip, bool callHooks,
                  int32_t px, int32_t py);
  // Paints the subtree into surface; target is the surface point where the
  // screen point (clip.left, clip.top) lands.
  void Paint(CNxSurface* surface, int32_t targetX, int32_t targetY, int32_t px, int32_t py,
             const NxRect& clip);
  // Paints the part area of the tree so that area's top-left lands on the
  // surface's origin, inside the surface's clip rectangle; restores both after.
  // A sprite below the root is drawn even while hidden (a snapshot of a
  // hidden scene).
  void Render(CNxSurface* surface, const NxRect& area);

  // Removes the sprite from its parent and hands over its ownership.
  std::unique_ptr<CNxSprite> DetachFromParent();

 protected:
  bool IsRoot() const { return parent_ == nullptr; }
  // The whole tree's tracking restarts: every sprite repaints itself whole.
  void ResetTracking();
  void MarkChanged(uint32_t bits) { changeFlags_ |= bits; }

 private:
  friend void AdoptSprite(CNxSprite* parent, std::unique_ptr<CNxSprite> child);
  int32_t Invalidate(int32_t hidden, int32_t moved);
  int32_t RemoveChild(CNxSprite* child, std::unique_ptr<CNxSprite>* out);
  void Append(std::unique_ptr<CNxSprite> child);
  void PaintChildren(CNxSurface* surface, int32_t targetX, int32_t targetY, int32_t px, int32_t py,
                     const NxRect& clip);

  CNxSprite* parent_ = nullptr;
  NxRect rect_;
  int32_t x_ = 0, y_ = 0;
  int32_t visible_ = 1;
  NxRect pendingRect_;
  int32_t offsetX_ = 0, offsetY_ = 0;
  int32_t z_ = 0;
  int32_t clipChildren_ = 1;
  int32_t notifyPending_ = 0;
  NxRect dirtyRect_;
  NxRect drawnRect_;
  int32_t sortPending_ = 0;
  uint32_t changeFlags_ = 0;
  std::vector<std::unique_ptr<CNxSprite>> children_;
};

// Hands a new sprite to its parent (which owns it from then on).
void AdoptSprite(CNxSprite* parent, std::unique_ptr<CNxSprite> child);

// Creates a sprite of type T under parent (T's constructor takes the parent
// first) and returns a non-owning pointer; the parent owns it.
template <class T, class... Args>
T* MakeSprite(CNxSprite* parent, Args&&... args) {
  auto owned = std::make_unique<T>(parent, std::forward<Args>(args)...);
  T* raw = owned.get();
  AdoptSprite(parent, std::move(owned));
  return raw;
}

// Destroys a sprite made by MakeSprite: it leaves its parent, uncovering its area.
void DestroySprite(CNxSprite* sprite);

}  // namespace tavok
