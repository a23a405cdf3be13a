#pragma once
// What each of the 47 transition kinds does to the two pictures at one step.
namespace tavok {

struct EngineContext;

// Applies step display.transition.counter (already counted, 1..frames) of
// the running kind, t = counter / frames. Kinds 29 and 47 or more change nothing.
void ApplyTransitionStep(EngineContext& ctx, double t);

}  // namespace tavok
