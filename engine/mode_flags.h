#pragma once
// The engine's mode and the reading flags (skip, auto, fast-forward) that the
// VM, the message window, the sounds and the mode changes all read and write.
#include <cstdint>

namespace tavok {

// Engine modes (engineState).
enum EngineMode : int32_t {
  kModeScript0 = 0, kModeTitle = 1, kModeGame = 2, kModeSystemMenu = 3, kModeBacklog = 4,
  kModeSave = 5, kModeLoad = 6, kModeScript8 = 8, kModeGameVariant = 9, kModeSettings = 10,
  kModeInitial = 101, kModeQuit = 102,
};

struct StartSwitches {
  int32_t s = 0;  // "/S": unattended run ending with a screenshot
  int32_t p = 0;  // "/P": edit-mode system script
  int32_t e = 0;  // "/E": edit-mode system script
};

struct ModeFlags {
  // Which mode runs and where the open screens return.
  int32_t engineState = kModeInitial;
  int32_t returnState = 0;       // mode the system-menu mode returns to
  int32_t screenActive = 0;      // a backlog, save, load or settings screen is open
  int32_t screenReturnMode = 0;  // mode that screen returns to
  StartSwitches startSwitches;

  // Reading: skip, auto, fast-forward and what stops them.
  int32_t skipMode = 0, autoMode = 0, fastForward = 0, clickHoldFrames = 0, ctrlSkip = 0;
  int32_t stopSkipRequest = 0, skipBarrier = 0, forcedAutoMode = 0, instantRun = 0;
  int32_t jumpToUnread = 0, resumeSkipAfterScene = 0, autoSaveRequest = 0;

  // The frame: its rate and what is on screen during it.
  int32_t skipRestOfFrame = 0;   // one-shot: the frame ends after the mode's script ran
  int32_t windowActive = 0;
  int32_t framesPerSecond = 30;  // 16 or 30
  int32_t frameSkipAllowed = 0, textUpdateDelay = 0;
  int32_t moviePlaying = 0, movieSkippable = 0, transitionActive = 0, messageActive = 0;

  // A duration in milliseconds as whole frames: ms / (1000 / framesPerSecond),
  // at 30 frames a second while no rate is set.
  int32_t FramesFor(int32_t ms) const {
    const int32_t perFrame = 1000 / (framesPerSecond > 0 ? framesPerSecond : 30);
    return perFrame > 0 ? ms / perFrame : ms;
  }
};

}  // namespace tavok
