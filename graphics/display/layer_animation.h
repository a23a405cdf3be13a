#pragma once
// The timed animations of a layer (move, source rectangle, rotation, scale,
// opacity, blur) and its cell animation, one frame step at a time. Each step
// stores the new value and sets the matching apply request.
#include "graphics/display/layer_slot.h"

namespace tavok {

// Share of the way covered at time t (0..1) under the easing e: t^(1+e) for
// e > 0, t for 0, and for e < 0 the remaining share is (1-t)^(1-e).
struct EasedStep {
  double g;        // the easing factor
  bool fromEnd;    // value = target - g * delta instead of start + g * delta
};
EasedStep EaseAt(double t, double easing);

void StepMove(LayerSlot& slot);
void StepSourceRect(LayerSlot& slot);
void StepRotation(LayerSlot& slot);
void StepScale(LayerSlot& slot);
void StepFade(LayerSlot& slot);
void StepBlur(LayerSlot& slot);
// The six timed animations in their fixed order.
void StepTimedAnimations(LayerSlot& slot);
void StepCellAnimation(LayerSlot& slot);
// The mask's frame counter and cell; returns true when a new mask cell is due
// (the caller loads maskCell before the step moves it on).
bool MaskCellDue(LayerSlot& slot);
void StepMaskCell(LayerSlot& slot);

}  // namespace tavok
