#pragma once
// The per-frame input record: pointer, button and key edges and latches, wheel
// and keyboard selection. Filled once per frame by PollInput (ui/input); the
// tick, event hooks, text links and the message window consume it. A field
// followed by a ...Up word has "edge memory": that word is 1 while the key is
// up, so a held key reports its press once.
#include <cstdint>

namespace tavok {

struct InputRecord {
  int32_t moved = 0;  // pointer x differs from the previous frame
  int32_t x = 0, y = 0;  // client pixels 0..799 / 0..599, -1 -1 outside
  int32_t leftPress = 0;    // primary went down this frame
  int32_t leftDown = 0;     // primary held; consumers clear it to take the click
  int32_t rightPress = 0;   // secondary went down; kept until up or consumed
  int32_t middlePress = 0;  // middle went down; kept until up or consumed
  int32_t leftUp = 0, rightUp = 0, middleUp = 0;  // 1 while that button is up
  int32_t wheelUp = 0, wheelDown = 0;  // wheel or Page Up / Page Down this frame
  int32_t wheelDelta = 0;              // stored by the window procedure
  int32_t hideKey = 0, hideKeyUp = 0;  // X or Space
  int32_t pageUpUp = 0, pageDownUp = 0;
  int32_t autoKey = 0, autoKeyUp = 0;  // A
  int32_t ctrlKey = 0, ctrlKeyUp = 0;
  int32_t menuKey = 0, menuKeyUp = 0;  // C
  int32_t voiceKey = 0, voiceKeyUp = 0;  // V
  int32_t shiftKey = 0, shiftKeyUp = 0;
  int32_t loadKey = 0, loadKeyUp = 0;  // F1
  int32_t saveKey = 0, saveKeyUp = 0;  // F2
  int32_t fullScreenKey = 0, fullScreenKeyUp = 0;  // F5
  int32_t escapeKey = 0, escapeKeyUp = 0;
  int32_t speechKey = 0, speechKeyUp = 0;          // F6: self-voicing on and off
  int32_t skipToggleKey = 0, skipToggleKeyUp = 0;  // pad X: skipping on and off
  uint32_t padClockMs = 0;  // clock at the previous poll: the pad's pointer speed
  int32_t rightDownHeld = 0;  // Right or Down held
  int32_t leftUpHeld = 0;     // Left or Up held
  int32_t keyClick = 0;       // Enter or Z held
  int32_t keyHeld = 0;        // a blockable key is down without a press this frame
  int32_t selection = 0;      // keyboard selection, 0 = none
  int32_t selectionCount = 0;  // selectable items of the last hook pass
  int32_t choiceCount = 0;     // game mode: hooked choice layers, else -1
};

// "Clear input": every word to 0 (so a key or button still held after the
// clear registers again only once it has been seen up).
inline void ClearInput(InputRecord& input) { input = InputRecord{}; }

}  // namespace tavok
