#pragma once
// Event hooks of layers 1..310: what a script attached to each layer (routines
// run by the per-frame hook pass, click and press redirects of the registering
// thread), the layers with special roles, and the element tables of the slot
// list and the backlog screen.
#include <array>
#include <cstdint>
#include <memory>

#include "script/script_thread.h"

namespace tavok {

inline constexpr int kHookCount = 310;          // one per layer 1..310, at index n-1
inline constexpr int kHookRoleCount = 10;       // roles 0..9
inline constexpr int kSlotListElementCount = 12;
inline constexpr int kBacklogElementCount = 11;

// Registration kinds of the hook command (sub-op 0); also the handler index
// the save file uses for the first four.
enum HookKind : int32_t {
  kHookLeave = 0,    // routine run when the pointer leaves the layer
  kHookOver = 1,     // routine run while the pointer is over the layer
  kHookClick = 2,    // the registering thread jumps here on a click
  kHookTrigger = 3,  // routine run when the hook is triggered
  kHookPress = 4,    // the registering thread jumps here while held down
};

// HookRecord::state: which routine the pass started last.
enum HookRunState : int32_t {
  kHookIdle = 0,
  kHookLeft = 1,
  kHookOverRunning = 2,
  kHookTriggered = 4,
};

// Special roles: the layer index 0..309 each names (-1: none).
enum HookRole : int32_t {
  kRoleWindowShown = 0,   // triggered on entering game mode, window shown
  kRoleWindowHidden = 1,  // triggered instead when a click hides the window
  kRoleAuto = 2,          // auto-mode button (A key)
  kRoleSkip = 3,          // skip button (Ctrl)
  kRoleBacklog = 4,       // triggered while the backlog shows in the window
  kRoleVoice = 5,         // voice button (V key); 5..8 react in the window backlog
  kRoleBacklogButton1 = 6, kRoleBacklogButton2 = 7, kRoleBacklogButton3 = 8,
  kRoleSpare = 9,         // stored only
};

// The routine threads of a hook: copies of the registering thread (sharing
// its code), stopped until the pass starts one.
struct HookRoutines {
  ScriptThread leave, over, trigger;
};

struct HookRecord {
  int32_t enabled = 0;  // set by any registration: the hook takes part in the pass
  int32_t trigger = 0;  // run the trigger routine in the next pass
  int32_t state = kHookIdle;
  ScriptThread* clickOwner = nullptr;  // redirected by a click
  ScriptThread* pressOwner = nullptr;  // redirected while the button is held
  uint32_t leaveEntry = 0;  // code offsets; 0 = not registered
  uint32_t overEntry = 0;
  uint32_t clickOffset = 0;
  uint32_t triggerEntry = 0;
  uint32_t pressOffset = 0;

  // Made on first use: each copy carries a label table, and 310 hooks that
  // were never registered would otherwise be megabytes to clear at start-up.
  ScriptThread& LeaveThread() { return Routines().leave; }
  ScriptThread& OverThread() { return Routines().over; }
  ScriptThread& TriggerThread() { return Routines().trigger; }

  // Back to an unregistered hook. The routine threads are cleared where they
  // are, not freed: a routine may clear its own hook while it runs, and then
  // finds itself stopped.
  void Reset() {
    std::unique_ptr<HookRoutines> kept = std::move(routines_);
    *this = HookRecord{};
    if (kept) *kept = HookRoutines{};
    routines_ = std::move(kept);
  }

 private:
  HookRoutines& Routines() {
    if (!routines_) routines_ = std::make_unique<HookRoutines>();
    return *routines_;
  }
  std::unique_ptr<HookRoutines> routines_;
};

// A table of layer indexes (0-based) that some screen draws with.
struct HookElement {
  int32_t inUse = 0;
  int32_t layer = -1;
};

struct HookState {
  std::array<HookRecord, kHookCount> records;  // layer n at index n-1
  // Layer index 0..309 per role; the backlog buttons 6..8 start as none.
  std::array<int32_t, kHookRoleCount> roles{0, 0, 0, 0, 0, 0, -1, -1, -1, 0};
  std::array<HookElement, kSlotListElementCount> slotListElements{};  // elements 1..12 at n-1
  std::array<HookElement, kBacklogElementCount> backlogElements{};    // elements 1..11 at n-1
};

// Hook record of layer index 0..309.
inline HookRecord& HookOf(HookState& h, int layerIndex) { return h.records[size_t(layerIndex)]; }

}  // namespace tavok
