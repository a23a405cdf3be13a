/*
 * Moves a layer's timed values and its cell and mask counters on by one frame per call. While a
 * timed animation's counter is 0, the step takes the current value as the start and works out the
 * delta. NextFrame then counts up and eases counter / frames, and the result goes into the record
 * with its apply request. The six timed animations share the slot's easing but keep their own
 * counters. For masks the caller asks MaskCellDue, loads maskCell, then calls StepMaskCell.
 */
#include "graphics/display/layer_animation.h"

#include <cmath>
#include <numbers>

namespace tavok {

// From 0 to 100 at t = 0.5, e = 1 gives g = 0.25 and the value 25; e = -1 gives the same g
// measured from the target, so 75.
EasedStep EaseAt(double t, double e) {
  if (e > 0) return {std::pow(t, 1 + e), false};
  if (e == 0) return {t, false};
  return {std::pow(1 - t, 1 - e), true};
}

namespace {

double Eased(const EasedStep& s, double start, double target, double delta) {
  return s.fromEnd ? target - s.g * delta : start + s.g * delta;
}

// Common frame logic: false when the animation has ended (flag cleared).
bool NextFrame(int32_t& active, int32_t& counter, int32_t frames, double easing, EasedStep& step) {
  // Tested before the division, so a frame count of 0 or less ends the animation with its value
  // untouched. Otherwise the flag falls one call after the target was reached.
  if (counter >= frames) {
    active = 0;
    return false;
  }
  counter += 1;
  step = EaseAt(double(counter) / double(frames), easing);
  return true;
}

void StepScalar(LayerSlot& slot, ScalarAnimation& a, double& value, int32_t& request, bool clearOnLast) {
  if (!a.active) return;
  // The start is taken here and not when the command runs, so an animation restarted midway goes
  // on from the value then shown.
  if (a.counter == 0) {
    a.start = value;
    a.delta = a.target - a.start;
  }
  EasedStep step;
  if (!NextFrame(a.active, a.counter, a.frames, slot.easing, step)) return;
  if (clearOnLast && a.counter >= a.frames) a.active = 0;
  value = Eased(step, a.start, a.target, a.delta);
  request = 1;
}

// The cast cuts toward zero, but the last frame is exact: g is 1 from the start or 0 from the end.
int32_t EasedEdge(const EasedStep& step, int32_t start, int32_t target, int32_t delta) {
  return int32_t(Eased(step, start, target, delta));
}

// Counts from first toward last in either direction: 3 to 1 runs 3, 2, 1, then returns to 3 or
// clears the flag.
void StepCellCounter(int32_t& cell, int32_t first, int32_t last, int32_t loop, int32_t& active) {
  if (cell != last) cell += first >= last ? -1 : 1;
  else if (loop) cell = first;
  else active = 0;
}

}  // namespace

void StepMove(LayerSlot& s) {
  if (!s.moveActive) return;
  if (s.moveCounter == 0) {
    s.moveStartX = s.x;
    s.moveStartY = s.y;
    s.moveDeltaX = s.moveTargetX - s.moveStartX;
    s.moveDeltaY = s.moveTargetY - s.moveStartY;
  }
  EasedStep step;
  if (!NextFrame(s.moveActive, s.moveCounter, s.moveFrames, s.easing, step)) return;
  int32_t x = EasedEdge(step, s.moveStartX, s.moveTargetX, s.moveDeltaX);
  int32_t y = EasedEdge(step, s.moveStartY, s.moveTargetY, s.moveDeltaY);
  if (s.arc != 0) {
    // Sideways bend that vanishes at both ends of the path.
    double bend = step.g - std::sin(step.g * std::numbers::pi / 2);
    // The bend is at right angles to the path. For (0,0) to (100,0) with arc 1 and g = 0.5 it is
    // about -0.207, which turns (50,0) into (50,20).
    x = int32_t(x + s.moveDeltaY * bend * s.arc);
    y = int32_t(y - s.moveDeltaX * bend * s.arc);
  }
  s.x = x;
  s.y = y;
  s.positionSet = 1;
}

void StepSourceRect(LayerSlot& s) {
  if (!s.rectActive) return;
  if (s.rectCounter == 0) {
    s.rectStart = s.sourceRect;
    s.rectDelta = {s.rectTarget.left - s.rectStart.left, s.rectTarget.top - s.rectStart.top,
                   s.rectTarget.right - s.rectStart.right, s.rectTarget.bottom - s.rectStart.bottom};
  }
  EasedStep step;
  if (!NextFrame(s.rectActive, s.rectCounter, s.rectFrames, s.easing, step)) return;
  s.sourceRect = {EasedEdge(step, s.rectStart.left, s.rectTarget.left, s.rectDelta.left),
                  EasedEdge(step, s.rectStart.top, s.rectTarget.top, s.rectDelta.top),
                  EasedEdge(step, s.rectStart.right, s.rectTarget.right, s.rectDelta.right),
                  EasedEdge(step, s.rectStart.bottom, s.rectTarget.bottom, s.rectDelta.bottom)};
  s.sourceRectSet = 1;
}

// The last step of a rotation is drawn smooth: the animation ends on that frame.
void StepRotation(LayerSlot& s) { StepScalar(s, s.rotate, s.rotation, s.rotationSet, true); }
void StepFade(LayerSlot& s) { StepScalar(s, s.fade, s.opacity, s.opacitySet, false); }
void StepBlur(LayerSlot& s) { StepScalar(s, s.blurAnim, s.blur, s.blurSet, false); }

void StepScale(LayerSlot& s) {
  if (!s.scaleActive) return;
  if (s.scaleCounter == 0) {
    s.scaleStartX = s.scaleX;
    s.scaleStartY = s.scaleY;
    s.scaleDeltaX = s.scaleTargetX - s.scaleStartX;
    s.scaleDeltaY = s.scaleTargetY - s.scaleStartY;
  }
  EasedStep step;
  if (!NextFrame(s.scaleActive, s.scaleCounter, s.scaleFrames, s.easing, step)) return;
  s.scaleX = Eased(step, s.scaleStartX, s.scaleTargetX, s.scaleDeltaX);
  s.scaleY = Eased(step, s.scaleStartY, s.scaleTargetY, s.scaleDeltaY);
  s.scaleSet = 1;
}

void StepTimedAnimations(LayerSlot& s) {
  StepMove(s);
  StepSourceRect(s);
  StepRotation(s);
  StepScale(s);
  StepFade(s);
  StepBlur(s);
}

void StepCellAnimation(LayerSlot& s) {
  if (!s.cellAnimActive) return;
  // With 2 frames per step two calls count and the third changes the cell, so a cell lasts 3
  // calls.
  if (s.cellAnimCounter != s.cellAnimFramesPerStep) {
    s.cellAnimCounter += 1;
    return;
  }
  s.cellAnimCounter = 0;
  StepCellCounter(s.cell, s.cellAnimFirst, s.cellAnimLast, s.cellAnimLoop, s.cellAnimActive);
  s.cellSet = 1;
}

bool MaskCellDue(LayerSlot& s) {
  if (s.maskCounter != s.maskFramesPerStep) {
    s.maskCounter += 1;
    return false;
  }
  return true;
}

void StepMaskCell(LayerSlot& s) {
  s.maskCounter = 0;
  StepCellCounter(s.maskCell, s.maskFirst, s.maskLast, s.maskLoop, s.maskActive);
}

}  // namespace tavok
