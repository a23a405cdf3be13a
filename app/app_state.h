#pragma once
// Application shell state: frame pacer, window flags and the run's own
// bookkeeping (tick number, frame dumps). The menu flags live in UiState and
// the music wake-ups in ScriptState.
#include <cstdint>

namespace tavok {

// Frame timing against the start of the current one-second window.
struct FramePacer {
  int32_t reserved = 0;
  uint32_t secondStart = 0;      // clock value at the start of the window
  int32_t lastSecondFrames = 0;  // frames of the previous window
  int32_t lastSecondLate = 0;    // late frames of the previous window
  float periodMs = 16.666666f;   // 62.5 or 33.333332 after start-up
  uint8_t onTime = 0;            // the last frame met its deadline
  uint8_t skipLateWait = 1;      // a frame already past its deadline does not wait
  uint8_t firstFrame = 1;        // until the first frame has been counted
  int32_t frameCount = 0;        // frames in the current window
  int32_t lateCount = 0;         // late frames in the current window
};

struct AppState {
  FramePacer framePacer;
  int32_t windowMinimized = 0;

  // Run bookkeeping (not engine state): the tick being run (1 = the first
  // tick of the main loop) and whether it reached the present step.
  uint32_t tickNumber = 0;
  bool presentedThisTick = false;
  // Something the run had to deliver failed (the "/S" screenshot): the run
  // ends with the start-up failure status; the reason is already on stderr.
  bool deliveryFailed = false;
  // Real milliseconds this tick spent in its frame wait (left out of --frame-stats).
  double frameWaitMs = 0;
};

}  // namespace tavok
