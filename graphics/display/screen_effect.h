#pragma once
// Screen effects: the main scene frozen as a picture that shakes (kinds 0..2)
// or turns negative, red or white (3..5) for a number of frames.
namespace tavok {

struct EngineContext;

// One frame of the running effect; the first call also freezes the scene.
void StepScreenEffect(EngineContext& ctx);

}  // namespace tavok
