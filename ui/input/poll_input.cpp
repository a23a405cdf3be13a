#include "ui/input/poll_input.h"

#include <algorithm>

#include "platform/platform.h"
#include "ui/input/pad_input.h"

namespace tavok {

namespace {

// One key with edge memory: a press is reported on the first frame the key is
// seen down after having been seen up. A blocked key reports nothing (and
// keeps its memory) but counts as held.
struct KeyEdge {
  InputRecord& in;
  bool Read(bool down, int32_t& press, int32_t& upMemory, bool blocked) {
    if (!down) {
      upMemory = 1;
      return false;
    }
    if (!blocked && upMemory == 1) {
      press = 1;
      upMemory = 0;
      return true;
    }
    in.keyHeld = 1;
    return false;
  }
  // Keys that are never blocked and never count towards keyHeld.
  static bool ReadFree(bool down, int32_t& press, int32_t& upMemory) {
    if (!down) {
      upMemory = 1;
      return false;
    }
    if (upMemory == 1) {
      press = 1;
      upMemory = 0;
      return true;
    }
    return false;
  }
};

int32_t ItemCount(const InputRecord& in) { return in.choiceCount != -1 ? in.choiceCount : in.selectionCount; }

// Play time since the previous poll, for the pad's pointer speed: one frame
// at 60 Hz when there is no previous poll to go by, and at most a tenth of a
// second (a stall does not throw the pointer across the picture).
uint32_t ElapsedSincePoll(InputRecord& in, Platform& platform) {
  const uint32_t now = platform.clock().TimeMs();
  const uint32_t last = in.padClockMs;
  in.padClockMs = now;
  if (last == 0 || now < last) return 17;
  return std::min<uint32_t>(now - last, 100);
}

// The secondary button: its press is kept until it is up again or taken.
void ReadSecondary(InputRecord& in, bool down) {
  if (down) {
    if (in.rightUp) {
      in.rightPress = 1;
      in.rightUp = 0;
    }
  } else if (in.selection == 0) {
    in.rightPress = 0;
    in.rightUp = 1;
  }
}

}  // namespace

void PollInput(InputRecord& in, Platform& platform, int32_t blockAll, int32_t blockSystemKeys) {
  const bool blockFirst = blockAll != 0;
  const bool blockSecond = blockFirst || blockSystemKeys != 0;
  KeyEdge edge{in};
  // A key is down on the keyboard or on a pad button that stands for it.
  const bool dpadSelects = ItemCount(in) > 0;
  auto down = [&](Key k) { return platform.IsKeyDown(k) || PadHoldsKey(platform, k, dpadSelects); };

  in.leftPress = 0;
  in.wheelUp = 0;
  in.wheelDown = 0;
  in.keyHeld = 0;

  // While Ctrl is held nothing else is read: skipping keeps the pointer and
  // buttons as they were.
  if (platform.IsKeyDown(Key::Control)) {
    edge.Read(true, in.ctrlKey, in.ctrlKeyUp, blockFirst);
    return;
  }
  in.ctrlKeyUp = 1;
  in.ctrlKey = 0;  // released: the skip-while-held test reads this

  if (!in.wheelUp) KeyEdge::ReadFree(down(Key::PageUp), in.wheelUp, in.pageUpUp);
  if (!in.wheelDown) KeyEdge::ReadFree(down(Key::PageDown), in.wheelDown, in.pageDownUp);

  edge.Read(down(Key::X) || down(Key::Space), in.hideKey, in.hideKeyUp, blockFirst);
  edge.Read(down(Key::A), in.autoKey, in.autoKeyUp, blockFirst);
  edge.Read(down(Key::C), in.menuKey, in.menuKeyUp, blockFirst);
  KeyEdge::ReadFree(down(Key::V), in.voiceKey, in.voiceKeyUp);
  edge.Read(down(Key::Shift), in.shiftKey, in.shiftKeyUp, blockSecond);
  bool loadRegistered = edge.Read(down(Key::F1), in.loadKey, in.loadKeyUp, blockSecond);
  if (!loadRegistered) edge.Read(down(Key::F2), in.saveKey, in.saveKeyUp, blockSecond);
  KeyEdge::ReadFree(down(Key::F5), in.fullScreenKey, in.fullScreenKeyUp);
  KeyEdge::ReadFree(down(Key::Escape), in.escapeKey, in.escapeKeyUp);
  KeyEdge::ReadFree(down(Key::F6), in.speechKey, in.speechKeyUp);
  edge.Read(platform.IsPadButtonDown(PadButton::X), in.skipToggleKey, in.skipToggleKeyUp, blockFirst);

  // Keyboard selection: Right/Down steps back, Left/Up forward, wrapping.
  bool back = down(Key::Right) || down(Key::Down);
  if (back && !in.rightDownHeld) in.selection = in.selection > 1 ? in.selection - 1 : ItemCount(in);
  in.rightDownHeld = back;
  bool forward = down(Key::Left) || down(Key::Up);
  if (forward && !in.leftUpHeld) in.selection = in.selection < ItemCount(in) ? in.selection + 1 : 1;
  in.leftUpHeld = forward;

  // Enter or Z is a primary click, once per press.
  if (down(Key::Return) || down(Key::Z)) {
    if (in.leftUp) {
      in.keyClick = 1;
      in.leftPress = 1;
      in.leftDown = 1;
      in.leftUp = 0;
    }
  } else {
    in.keyClick = 0;
  }

  SteerPointerByPad(platform, dpadSelects, ElapsedSincePoll(in, platform));
  const bool padSecondary = platform.IsPadButtonDown(PadButton::B);
  int px = 0, py = 0;
  platform.GetPointer(px, py);
  if (static_cast<uint32_t>(px) > 799u || static_cast<uint32_t>(py) > 599u) {
    in.x = in.y = -1;
    in.wheelDelta = 0;
    if (!in.keyClick) {
      in.leftDown = 0;
      in.leftUp = 1;
    }
    ReadSecondary(in, padSecondary);  // the pad needs no pointer over the window
    return;
  }
  in.moved = px != in.x;
  if (in.moved) in.selection = 0;
  in.x = px;
  in.y = py;

  const bool swapped = platform.ButtonsSwapped();
  const bool primaryDown = platform.IsButtonDown(swapped ? MouseButton::Right : MouseButton::Left);
  const bool secondaryDown = platform.IsButtonDown(swapped ? MouseButton::Left : MouseButton::Right);
  if (!in.keyClick) {
    if (primaryDown) {
      if (in.leftUp) {
        in.leftPress = 1;
        in.leftDown = 1;
        in.leftUp = 0;
      }
    } else {
      in.leftDown = 0;
      in.leftUp = 1;
    }
  }
  ReadSecondary(in, secondaryDown || padSecondary);
  if (platform.IsButtonDown(MouseButton::Middle)) {
    if (in.middleUp) {
      in.middlePress = 1;
      in.middleUp = 0;
    }
  } else {
    in.middlePress = 0;
    in.middleUp = 1;
  }

  if (in.wheelDelta > 0) in.wheelUp = 1;
  if (in.wheelDelta < 0) in.wheelDown = 1;
  in.wheelDelta = 0;
}

}  // namespace tavok
