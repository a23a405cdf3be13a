// Change tracking and z order of the sprite tree, without drawing.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/sprite/nx_sprite.h"
#include "graphics/sprite/tracking_update_region.h"

namespace tavok {
namespace {

// Stores the rectangles exactly as Collect queues them, in order and without rounding to tiles, so
// tests can check the areas and their sequence.
class RecordingRegion : public NxDrawLocal::CNxUpdateRegion {
 public:
  void AddRect(const NxRect& r) override { rects.push_back(r); }
  NxRect Bounds() const {
    // Starts empty, and an empty rectangle doesn't count in the union; otherwise the bounds would
    // stretch to (0, 0).
    NxRect b;
    for (auto& r : rects) b = RectUnion(b, r);
    return b;
  }
  std::vector<NxRect> rects;
};

struct Tree {
  Tree() {
    NxRect screen{0, 0, 800, 600};
    root.SetRect(&screen);
  }
  // r is the sprite's local rectangle and gives its size; x and y place it relative to the parent.
  CNxSprite* Add(CNxSprite* parent, NxRect r, int32_t x, int32_t y, int32_t z = 0) {
    auto* s = MakeSprite<CNxSprite>(parent);
    s->SetRect(&r);
    s->SetPos(x, y);
    s->SetZ(z);
    return s;
  }
  RecordingRegion Collect() {
    RecordingRegion region;
    // Collecting also settles the changes it reports. Tests therefore collect once to clear the
    // initial state, make one change, and collect again to see that change alone.
    root.Collect(region, root.Rect(), true, 0, 0);
    return region;
  }
  CNxSprite root;
};

TEST(SpriteTree, EqualZKeepsInsertionOrderAndSortIsAscending) {
  Tree t;
  auto* a = t.Add(&t.root, {0, 0, 10, 10}, 0, 0, 5);
  auto* b = t.Add(&t.root, {0, 0, 10, 10}, 0, 0, 1);
  auto* c = t.Add(&t.root, {0, 0, 10, 10}, 0, 0, 5);
  auto* d = t.Add(&t.root, {0, 0, 10, 10}, 0, 0, 1);
  t.Collect();
  ASSERT_EQ(t.root.ChildCount(), 4u);
  // The two sprites with z 1 come first and the two with z 5 follow, each pair in the order of
  // insertion.
  EXPECT_EQ(t.root.Child(0), b);
  EXPECT_EQ(t.root.Child(1), d);
  EXPECT_EQ(t.root.Child(2), a);
  EXPECT_EQ(t.root.Child(3), c);
  // Moving one to the same z as others puts it after them only if inserted later.
  b->SetZ(5);
  t.Collect();
  EXPECT_EQ(t.root.Child(0), d);
  EXPECT_EQ(t.root.Child(1), b);  // stable: b was before a in the previous order
  EXPECT_EQ(t.root.Child(2), a);
  EXPECT_EQ(t.root.Child(3), c);
}

TEST(SpriteTree, SetZOnRootReturnsTheNewValueAndChangesNothing) {
  Tree t;
  t.Collect();
  // On the root the argument comes back and Z stays 0, while a child returns its previous z, as
  // the 3 at the end shows.
  EXPECT_EQ(t.root.SetZ(42), 42);
  EXPECT_EQ(t.root.Z(), 0);
  EXPECT_EQ(t.root.ChangeFlags(), 0u);
  auto* s = t.Add(&t.root, {0, 0, 4, 4}, 0, 0, 3);
  EXPECT_EQ(s->SetZ(7), 3);
}

TEST(SpriteTree, FirstCollectQueuesEverySpriteAndThenNothing) {
  Tree t;
  t.Add(&t.root, {0, 0, 50, 40}, 100, 200);
  RecordingRegion first = t.Collect();
  // The root's own area is queued too, so the bounds are the whole screen and not just the child's
  // 50 by 40.
  EXPECT_EQ(first.Bounds(), (NxRect{0, 0, 800, 600}));
  RecordingRegion second = t.Collect();
  EXPECT_TRUE(second.rects.empty());
}

TEST(SpriteTree, MovingQueuesOldAndNewArea) {
  Tree t;
  auto* s = t.Add(&t.root, {0, 0, 50, 40}, 100, 200);
  t.Collect();
  // DrawnRect is in root coordinates and remembers where the sprite was last collected. That is
  // what allows the old place to be queued after a move.
  EXPECT_EQ(s->DrawnRect(), (NxRect{100, 200, 150, 240}));
  s->SetPos(300, 10);
  RecordingRegion r = t.Collect();
  ASSERT_EQ(r.rects.size(), 2u);
  EXPECT_EQ(r.rects[0], (NxRect{100, 200, 150, 240}));  // uncovered
  EXPECT_EQ(r.rects[1], (NxRect{300, 10, 350, 50}));    // newly covered
}

TEST(SpriteTree, HidingUncoversTheLastDrawnArea) {
  Tree t;
  auto* s = t.Add(&t.root, {0, 0, 20, 20}, 30, 40);
  t.Collect();
  // Show returns the previous state, 1 for visible.
  EXPECT_EQ(s->Show(0), 1);
  RecordingRegion r = t.Collect();
  ASSERT_EQ(r.rects.size(), 1u);
  EXPECT_EQ(r.rects[0], (NxRect{30, 40, 50, 60}));
  // While hidden, moving it queues nothing.
  s->SetPos(0, 0);
  EXPECT_TRUE(t.Collect().rects.empty());
}

TEST(SpriteTree, HidingAParentUncoversChildrenOutsideItWhenNotClipping) {
  Tree t;
  auto* parent = t.Add(&t.root, {0, 0, 10, 10}, 100, 100);
  parent->SetClipChildren(0);
  t.Add(parent, {0, 0, 10, 10}, 200, 0);  // at (300, 100), outside the parent
  t.Collect();
  parent->Show(0);
  RecordingRegion r = t.Collect();
  // The parent gives x 100 to 110 and the child 300 to 310. Looking at the parent's rectangle
  // alone would leave the child's picture on the screen.
  EXPECT_EQ(r.Bounds(), (NxRect{100, 100, 310, 110}));
}

TEST(SpriteTree, ClippingParentLimitsChildAreaAndNonClippingDoesNot) {
  for (int clip : {1, 0}) {
    Tree t;
    auto* parent = t.Add(&t.root, {0, 0, 10, 10}, 100, 100);
    parent->SetClipChildren(clip);
    // The child starts at 100 + 50 = 150, past the parent's right edge at 110, so clipping leaves
    // nothing of it.
    auto* child = t.Add(parent, {0, 0, 10, 10}, 50, 0);
    t.Collect();
    if (clip) EXPECT_TRUE(child->DrawnRect().IsEmpty());
    else EXPECT_EQ(child->DrawnRect(), (NxRect{150, 100, 160, 110}));
  }
}

TEST(SpriteTree, DestroyingASpriteUncoversItsArea) {
  Tree t;
  auto* s = t.Add(&t.root, {0, 0, 8, 8}, 16, 16);
  t.Collect();
  // The child leaves the list at once, but its area has to outlive it until the next Collect. s
  // must not be used from here on.
  DestroySprite(s);
  EXPECT_EQ(t.root.ChildCount(), 0u);
  RecordingRegion r = t.Collect();
  EXPECT_EQ(r.Bounds(), (NxRect{16, 16, 24, 24}));
}

TEST(SpriteTree, SetParentMovesTheSubtreeAndRefusesItself) {
  Tree t;
  auto* a = t.Add(&t.root, {0, 0, 8, 8}, 0, 0);
  auto* b = t.Add(&t.root, {0, 0, 8, 8}, 0, 0);
  // SetParent returns the former parent, or null when it refuses. Making a sprite its own parent
  // would close a loop in the tree.
  EXPECT_EQ(a->SetParent(a), nullptr);
  EXPECT_EQ(a->Parent(), &t.root);
  EXPECT_EQ(a->SetParent(b), &t.root);
  EXPECT_EQ(a->Parent(), b);
  EXPECT_EQ(t.root.ChildCount(), 1u);
  EXPECT_EQ(b->ChildCount(), 1u);
}

TEST(SpriteTree, InvalidateContentsQueuesTheWholeSpriteOnce) {
  Tree t;
  auto* s = t.Add(&t.root, {5, 5, 25, 15}, 100, 100);  // local rect starts at (5, 5)
  t.Collect();
  s->InvalidateContents();
  RecordingRegion r = t.Collect();
  ASSERT_EQ(r.rects.size(), 1u);
  // The local origin (5, 5) is not added to the position: the sprite is 20 by 10 and its top left
  // corner lands on (100, 100).
  EXPECT_EQ(r.rects[0], (NxRect{100, 100, 120, 110}));
}

TEST(SpriteTree, SetRectOnTheRootResetsTracking) {
  Tree t;
  auto* s = t.Add(&t.root, {0, 0, 8, 8}, 0, 0);
  t.Collect();
  NxRect screen{0, 0, 800, 600};
  // Even a rectangle of the same size starts tracking afresh: the child is pending as a whole,
  // counts as not drawn, and the next Collect covers the screen.
  t.root.SetRect(&screen);
  EXPECT_EQ(s->PendingRect(), s->Rect());
  EXPECT_TRUE(s->DrawnRect().IsEmpty());
  EXPECT_EQ(t.Collect().Bounds(), screen);
}

TEST(UpdateRegion, TileSizesRiseToPowersOfTwo) {
  struct Case { int32_t size, shift; };
  // The shift belongs to the smallest power of two that is not below the size: 20 gives 32 and
  // shift 5, 33 gives 64 and shift 6.
  for (Case c : {Case{20, 5}, Case{1, 0}, Case{2, 1}, Case{32, 5}, Case{33, 6}, Case{8, 3}}) {
    EXPECT_EQ(TileShiftFor(c.size), c.shift) << c.size;
  }
  CNxTrackingUpdateRegionGrid g(800, 600, 20, 1);
  EXPECT_EQ(g.ShiftX(), 5);
  EXPECT_EQ(g.MaskX(), 31);
  EXPECT_EQ(g.ShiftY(), 0);
  EXPECT_EQ(g.MaskY(), 0);
  // 800 / 32 = 25 columns; with tiles one pixel high, each of the 600 pixel rows is a tile row.
  EXPECT_EQ(g.Columns(), 25);
  EXPECT_EQ(g.Rows(), 600);
}

std::vector<NxRect> Runs(CNxTrackingUpdateRegionGrid& g, int32_t bw, int32_t bh) {
  std::vector<NxRect> out;
  // Taking the runs also clears the dirty marks, so tests call this once on a new grid, which
  // starts all dirty, before marking tiles of their own.
  g.TakeRuns(bw, bh, [&](const NxRect& r) { out.push_back(r); });
  return out;
}

TEST(UpdateRegion, NewRegionIsAllDirtyAndIsTakenInBackBufferStrips) {
  CNxTrackingUpdateRegionGrid g(800, 600, 32, 8);
  auto runs = Runs(g, 800, 8);
  // 600 / 8 = 75 tile rows, each taken as one strip because the buffer is as wide as the screen.
  ASSERT_EQ(runs.size(), 75u);
  EXPECT_EQ(runs[0], (NxRect{0, 0, 800, 8}));
  EXPECT_EQ(runs[74], (NxRect{0, 592, 800, 600}));
  EXPECT_FALSE(g.AnyDirty());
}

TEST(UpdateRegion, AddRectMarksTouchedTilesAndRunsMergeDownwards) {
  CNxTrackingUpdateRegionGrid g(800, 600, 32, 8);
  Runs(g, 800, 8);
  // The edges are exclusive: x 33 to 63 stays in column 1, while y 9 to 16 reaches row 2, since 16
  // / 8 = 2.
  g.AddRect({33, 9, 64, 17});  // columns 1, rows 1..2
  EXPECT_TRUE(g.Dirty(1, 1));
  EXPECT_TRUE(g.Dirty(1, 2));
  EXPECT_FALSE(g.Dirty(2, 1));
  EXPECT_FALSE(g.Dirty(0, 1));
  // A back buffer 16 rows high takes both rows at once.
  auto runs = Runs(g, 800, 16);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (NxRect{32, 8, 64, 24}));
}

TEST(UpdateRegion, SingleCleanTileBetweenDirtyOnesIsFilledAtOddColumns) {
  CNxTrackingUpdateRegionGrid g(800, 600, 32, 8);
  Runs(g, 800, 8);
  g.AddRect({0, 0, 32, 8});    // column 0
  g.AddRect({64, 0, 96, 8});   // column 2: column 1 is the gap
  g.AddRect({96, 8, 128, 16}); // row 1: column 3
  g.AddRect({160, 8, 192, 16});// row 1: column 5, gap at 4 (even) stays
  auto runs = Runs(g, 800, 8);
  // Filling column 1 joins columns 0 to 2 into one run. In row 1 the gap at column 4 stays open,
  // so columns 3 and 5 remain separate runs.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], (NxRect{0, 0, 96, 8}));
  EXPECT_EQ(runs[1], (NxRect{96, 8, 128, 16}));
  EXPECT_EQ(runs[2], (NxRect{160, 8, 192, 16}));
}

TEST(UpdateRegion, RunsAreCutAtTheBackBufferWidthAndTheScreenEdge) {
  CNxTrackingUpdateRegionGrid g(100, 10, 32, 8);  // 4 columns, the last partial
  auto runs = Runs(g, 64, 8);
  // Two tile rows with two runs each, as 64 pixels hold two tiles. The last column would end at
  // 128 and the last row at 16; they are cut to 100 and 10.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0], (NxRect{0, 0, 64, 8}));
  EXPECT_EQ(runs[1], (NxRect{64, 0, 100, 8}));
  EXPECT_EQ(runs[2], (NxRect{0, 8, 64, 10}));
  EXPECT_EQ(runs[3], (NxRect{64, 8, 100, 10}));
}

}  // namespace
}  // namespace tavok
