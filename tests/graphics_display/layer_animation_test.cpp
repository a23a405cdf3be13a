// Timed and cell animations of a layer, one frame at a time.
#include <gtest/gtest.h>

#include "graphics/display/layer_animation.h"

namespace tavok {
namespace {

// Steps the animation functions on bare layer records, with no engine, window or picture, one call
// standing for one frame. A test arms an animation by writing its active flag, target and frame
// count, then calls the step and reads back the current value, which the step moves along, and the
// set flag it raises. Moves start at 0, 0 because a fresh record lies there. The end differs by
// kind: a move stays active through its last step and stops on the next call, while a rotation
// stops on the last step itself.
LayerSlot MoveFrom0To(int32_t tx, int32_t ty, int32_t frames, double easing = 0, double arc = 0) {
  LayerSlot s;
  s.moveActive = 1;
  s.moveTargetX = tx;
  s.moveTargetY = ty;
  s.moveFrames = frames;
  s.easing = easing;
  s.arc = arc;
  return s;
}

TEST(LayerAnimation, EasingAtHalfTime) {
  struct Case { double easing; int32_t x; };
  for (Case c : {Case{0, 500}, Case{1.0, 250}, Case{-1.0, 750}}) {
    LayerSlot s = MoveFrom0To(1000, 0, 10, c.easing);
    for (int f = 0; f < 5; ++f) StepMove(s);
    EXPECT_EQ(s.x, c.x) << c.easing;
    // The step must raise this flag as well as store x, since the frame update takes a new
    // position to the sprite only when it is set.
    EXPECT_EQ(s.positionSet, 1);
  }
}

// 333 does not divide by 7 (about 47.57 a frame), so adding up rounded steps would miss the
// target. Easing 2.5 checks that a strong curve lands there too.
TEST(LayerAnimation, MoveEndsAtItsTargetAndThenStops) {
  for (double easing : {0.0, 1.0, -1.0, 2.5}) {
    LayerSlot s = MoveFrom0To(333, -77, 7, easing);
    for (int f = 0; f < 7; ++f) StepMove(s);
    EXPECT_EQ(s.x, 333);
    EXPECT_EQ(s.y, -77);
    EXPECT_EQ(s.moveActive, 1);
    StepMove(s);  // the frame after the last step ends it
    EXPECT_EQ(s.moveActive, 0);
  }
}

TEST(LayerAnimation, ArcZeroIsStraightAndAnArcBendsButEndsOnTarget) {
  LayerSlot straight = MoveFrom0To(400, 0, 10, 0, 0);
  LayerSlot bent = MoveFrom0To(400, 0, 10, 0, 1.0);
  bool sideways = false;
  for (int f = 0; f < 10; ++f) {
    StepMove(straight);
    StepMove(bent);
    EXPECT_EQ(straight.y, 0);
    // The last frame is left out because there the bend must be back at y 0.
    if (f < 9 && bent.y != 0) sideways = true;
  }
  EXPECT_TRUE(sideways);
  EXPECT_EQ(bent.x, 400);
  EXPECT_EQ(bent.y, 0);
}

TEST(LayerAnimation, ZeroFramesEndsAtOnceWithoutChangingTheValue) {
  LayerSlot s = MoveFrom0To(50, 50, 0);
  // 5 is neither the default nor the target, so both a reset and a jump to 50 would show.
  s.x = 5;
  StepMove(s);
  EXPECT_EQ(s.moveActive, 0);
  EXPECT_EQ(s.x, 5);
  EXPECT_EQ(s.positionSet, 0);
}

TEST(LayerAnimation, FadeStartsFromTheCurrentOpacity) {
  LayerSlot s;
  s.opacity = 1.0;
  s.fade.active = 1;
  s.fade.target = 0.0;
  s.fade.frames = 4;
  // The first step takes the start from the current opacity, then goes a quarter of the way: 1.0 -
  // 1.0 / 4 = 0.75.
  StepFade(s);
  EXPECT_DOUBLE_EQ(s.opacity, 0.75);
  EXPECT_DOUBLE_EQ(s.fade.start, 1.0);
  EXPECT_EQ(s.opacitySet, 1);
}

TEST(LayerAnimation, RotationEndsOnTheFrameOfItsLastStep) {
  LayerSlot s;
  s.rotate.active = 1;
  s.rotate.target = 90;
  s.rotate.frames = 2;
  StepRotation(s);
  EXPECT_EQ(s.rotate.active, 1);
  StepRotation(s);
  EXPECT_DOUBLE_EQ(s.rotation, 90);
  EXPECT_EQ(s.rotate.active, 0);
}

TEST(LayerAnimation, SourceRectEdgesAreTruncated) {
  LayerSlot s;
  s.sourceRect = {0, 0, 100, 100};
  s.rectActive = 1;
  s.rectTarget = {10, 0, 100, 51};
  s.rectFrames = 4;
  StepSourceRect(s);
  EXPECT_EQ(s.sourceRect, (NxRect{2, 0, 100, 87}));  // 2.5 -> 2, 87.75 -> 87
}

TEST(LayerAnimation, CellAnimationFrom5To2StepsDownAndLoops) {
  for (int loop : {0, 1}) {
    LayerSlot s;
    s.cellAnimActive = 1;
    s.cellAnimFirst = 5;
    s.cellAnimLast = 2;
    // With 0 the cell changes on every call; with 2, as in the next test, two calls pass and the
    // third changes it.
    s.cellAnimFramesPerStep = 0;
    s.cellAnimLoop = loop;
    s.cell = 5;
    std::vector<int32_t> shown;
    for (int f = 0; f < 5; ++f) {
      // Read before the step, because the step itself may clear the flag.
      bool wasActive = s.cellAnimActive != 0;
      StepCellAnimation(s);
      shown.push_back(s.cell);
      EXPECT_EQ(s.cellSet, wasActive ? 1 : 0) << f;
      // Cleared by hand, as no frame update runs here; otherwise an earlier call's flag would hide
      // a call that set nothing.
      s.cellSet = 0;
    }
    if (loop) {
      EXPECT_EQ(shown, (std::vector<int32_t>{4, 3, 2, 5, 4}));
      EXPECT_EQ(s.cellAnimActive, 1);
    } else {
      EXPECT_EQ(shown, (std::vector<int32_t>{4, 3, 2, 2, 2}));
      EXPECT_EQ(s.cellAnimActive, 0);
    }
  }
}

TEST(LayerAnimation, CellAnimationWaitsItsFramesPerStep) {
  LayerSlot s;
  s.cellAnimActive = 1;
  s.cellAnimFirst = 1;
  s.cellAnimLast = 3;
  s.cellAnimFramesPerStep = 2;
  s.cell = 1;
  StepCellAnimation(s);
  StepCellAnimation(s);
  EXPECT_EQ(s.cell, 1);
  EXPECT_EQ(s.cellSet, 0);
  StepCellAnimation(s);
  EXPECT_EQ(s.cell, 2);
}

}  // namespace
}  // namespace tavok
