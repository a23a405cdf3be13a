#pragma once
// The per-frame event hook pass over layers 310 down to 1: key shortcuts,
// which groups take part in which mode, the pointer and keyboard-selection
// hit test, leave/over/trigger routines and click/press redirects. Only the
// topmost reacting layer is served in a frame.
namespace tavok {

struct EngineContext;

void RunHookPass(EngineContext& ctx);

}  // namespace tavok
