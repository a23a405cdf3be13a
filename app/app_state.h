#pragma once
// Application shell state: frame pacer, menu state, window flags, music
// wake-ups and the run's own bookkeeping (tick number, frame dumps).
#include <array>
#include <cstdint>

namespace tavok {

struct ScriptThread;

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

// Menu bar handle, full-screen mark and the enable flags of the menu items.
struct MenuState {
  int32_t menu = 0;
  int32_t fullScreen = 0;
  int32_t loadEnabled = 0;
  int32_t saveEnabled = 0;
  int32_t jumpEnabled = 0;
  int32_t command1006Enabled = 0;
  int32_t titleEnabled = 0;
  int32_t settingsEnabled = 0;
};

// A thread resumed when the music play time reaches `time` (tenths of a second).
struct MusicWakeup {
  int32_t active = 0;
  ScriptThread* thread = nullptr;
  int32_t time = 0;
  uint32_t offset = 0;
};
inline constexpr int kMusicWakeupCount = 50;

struct AppState {
  FramePacer framePacer;
  MenuState menuState;
  int32_t windowMinimized = 0;
  std::array<MusicWakeup, kMusicWakeupCount> musicWakeups{};

  // Run bookkeeping (not engine state): the tick being run (1 = the first
  // tick of the main loop) and whether it reached the present step.
  uint32_t tickNumber = 0;
  bool presentedThisTick = false;
};

}  // namespace tavok
