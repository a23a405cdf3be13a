#pragma once
// Scene transitions and screen effects, run once per frame by UpdateDisplay.
//
// A transition photographs the main layer group (the subtree of the filter
// sprite) as it was last drawn, applies the pending layer changes, photographs
// it again and then animates the two pictures on the two effect sprites while
// the live group stays hidden. The message window and the overlay groups are
// not part of the pictures and stay live above them. A screen effect freezes
// the main group the same way and shakes or recolours the frozen picture.
#include <cstdint>

namespace tavok {

class CNxSurface;
struct DisplayState;
struct EngineContext;
struct ModeFlags;
struct TransitionRecord;

inline constexpr int kTransitionKindCount = 47;  // 0..46; others change nothing
inline constexpr int kScreenEffectKindCount = 6; // 0..5; others freeze only

// Records a request in `r` (the display's transition record) and sets
// modes.transitionActive; nothing is drawn before the next UpdateDisplay. A
// request made while another runs replaces it and starts over from the set-up.
void StartTransition(TransitionRecord& r, ModeFlags& modes, int32_t kind, const char* ruleImage, int32_t frames,
                     int32_t keepText);
void StartScreenEffect(TransitionRecord& r, ModeFlags& modes, int32_t kind, int32_t frames, int32_t keepText);

// The frame's display work: the transition step, then the layer update.
// Returns 0 when a picture could not be decoded (the frame's update is retried).
int UpdateDisplay(EngineContext& ctx);

// One step of the running transition or effect; 1 when idle. Returns 0 only
// when the layer update inside a transition's set-up failed: the counter stays
// 0 and the whole set-up runs again next frame.
int StepTransition(EngineContext& ctx);

// Skipping: a running scene transition ends at once and the live (new) scene
// shows; the shown-picture count is left as it is. Screen effects are not
// cancelled this way. Safe to call when nothing runs.
void CancelTransition(EngineContext& ctx);

// The main layer group as last drawn over opaque black, into an 800x600 surface.
void TakeSnapshot(EngineContext& ctx, CNxSurface& surface);

// The live scene behind the pictures of a transition or effect, and back.
void HideLiveScene(DisplayState& d);
void ShowLiveScene(DisplayState& d);  // hides both effect sprites

}  // namespace tavok
