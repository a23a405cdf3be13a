// PollInput on the headless platform's polled state, frame by frame.
#include "ui/input/poll_input.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"

namespace tavok {
namespace {

struct PollFixture : ::testing::Test {
  HeadlessPlatform platform{std::make_unique<VirtualClock>()};
  InputRecord in;
  // Both flags go into every poll, so a test changes them between frames to block keys from the
  // next one on.
  int32_t blockAll = 0, blockSystemKeys = 0;

  void SetUp() override {
    platform.SetPointer(100, 200);
    Frame();  // a first frame sees everything up
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) PollInput(in, platform, blockAll, blockSystemKeys);
  }
};

TEST_F(PollFixture, LeftClickGivesOnePressAndAHeldLatch) {
  platform.SetButton(MouseButton::Left, true);
  Frame();
  EXPECT_EQ(in.leftPress, 1);
  EXPECT_EQ(in.leftDown, 1);
  EXPECT_EQ(in.leftUp, 0);
  Frame();
  EXPECT_EQ(in.leftPress, 0) << "a press lasts one frame";
  EXPECT_EQ(in.leftDown, 1);
  platform.SetButton(MouseButton::Left, false);
  Frame();
  EXPECT_EQ(in.leftDown, 0);
  EXPECT_EQ(in.leftUp, 1);
}

TEST_F(PollFixture, CtrlHeldFreezesTheRestOfTheRecord) {
  platform.SetButton(MouseButton::Left, true);
  Frame();
  ASSERT_EQ(in.leftDown, 1);
  platform.SetKey(Key::Control, true);
  // Everything below changes in the same frame as Ctrl goes down, yet the record keeps its old
  // pointer and button values until Ctrl is released.
  platform.SetPointer(300, 400);
  platform.SetButton(MouseButton::Left, false);
  platform.SetButton(MouseButton::Right, true);
  platform.SetKey(Key::A, true);
  Frame();
  EXPECT_EQ(in.ctrlKey, 1);
  // keyHeld is 0 in the frame that registers the press and 1 in the frames after it, which tells a
  // new press from a held key.
  EXPECT_EQ(in.keyHeld, 0);
  Frame(5);
  EXPECT_EQ(in.ctrlKey, 1) << "the press stays while Ctrl is held";
  EXPECT_EQ(in.keyHeld, 1) << "still held, no new press";
  EXPECT_EQ(in.x, 100);
  EXPECT_EQ(in.y, 200);
  EXPECT_EQ(in.leftDown, 1);
  EXPECT_EQ(in.rightPress, 0);
  EXPECT_EQ(in.autoKey, 0);
  platform.SetKey(Key::Control, false);
  // The right button and A have been down all along, but changes made under Ctrl were not taken
  // into the record, so the first frame after it reports them as new presses.
  Frame();
  EXPECT_EQ(in.ctrlKey, 0) << "released: the press field is cleared";
  EXPECT_EQ(in.x, 300);
  EXPECT_EQ(in.leftDown, 0);
  EXPECT_EQ(in.rightPress, 1);
  EXPECT_EQ(in.autoKey, 1);
}

TEST_F(PollFixture, ClickOutsideTheClientAreaIsNotSeen) {
  // The client area is 800 x 600, so 800 and 600 are the first coordinates outside. One coordinate
  // out of range is enough to set both x and y to -1.
  const std::pair<int, int> outside[] = {{-1, 10}, {10, -1}, {800, 10}, {10, 600}, {-3000, -3000}};
  for (auto [x, y] : outside) {
    // A pending wheel turn is planted to show that it is discarded outside and not saved up for
    // the pointer's return.
    in.wheelDelta = 120;
    platform.SetPointer(x, y);
    platform.SetButton(MouseButton::Left, true);
    platform.SetButton(MouseButton::Right, true);
    Frame();
    EXPECT_EQ(in.x, -1) << x << "," << y;
    EXPECT_EQ(in.y, -1);
    EXPECT_EQ(in.leftPress, 0);
    EXPECT_EQ(in.leftDown, 0);
    EXPECT_EQ(in.leftUp, 1);
    EXPECT_EQ(in.rightPress, 0);
    EXPECT_EQ(in.wheelUp, 0);
    EXPECT_EQ(in.wheelDelta, 0) << "the wheel delta is dropped";
    // Releasing the buttons and polling once inside lets the next case begin with a fresh press.
    platform.SetButton(MouseButton::Left, false);
    platform.SetButton(MouseButton::Right, false);
    platform.SetPointer(100, 200);
    Frame();
  }
  // The corners of the client area are inside.
  platform.SetPointer(799, 599);
  platform.SetButton(MouseButton::Left, true);
  Frame();
  EXPECT_EQ(in.x, 799);
  EXPECT_EQ(in.leftPress, 1);
}

TEST_F(PollFixture, EnterHeldForManyFramesIsOneClick) {
  platform.SetKey(Key::Return, true);
  Frame();
  EXPECT_EQ(in.leftPress, 1);
  EXPECT_EQ(in.keyClick, 1);
  int presses = 0;
  for (int i = 0; i < 50; ++i) {
    Frame();
    presses += in.leftPress;
    EXPECT_EQ(in.keyClick, 1);
  }
  EXPECT_EQ(presses, 0);
  // Moving outside while Enter is held keeps the key's click.
  platform.SetPointer(-10, -10);
  Frame();
  // A mouse button held outside reads as up, but this latch belongs to Enter, which does not
  // depend on the pointer.
  EXPECT_EQ(in.leftDown, 1);
  platform.SetPointer(100, 200);
  platform.SetKey(Key::Return, false);
  Frame();
  EXPECT_EQ(in.keyClick, 0);
  EXPECT_EQ(in.leftUp, 1);
  // Z feeds the same click as Enter, so it gives a new press once Enter has been let go.
  platform.SetKey(Key::Z, true);
  Frame();
  EXPECT_EQ(in.leftPress, 1) << "pressed again: a second click";
}

TEST_F(PollFixture, EnterDoesNotClickWhileTheButtonIsHeld) {
  platform.SetButton(MouseButton::Left, true);
  Frame();
  // Enter would set the same latch the mouse button already holds, so it is ignored entirely:
  // neither a second press nor keyClick appears.
  platform.SetKey(Key::Return, true);
  Frame();
  EXPECT_EQ(in.leftPress, 0);
  EXPECT_EQ(in.keyClick, 0);
}

TEST_F(PollFixture, RightPressDuringKeyboardSelectionStaysAfterRelease) {
  in.choiceCount = -1;
  in.selectionCount = 3;
  // Up selects item 1 of 3, which makes the keyboard selection active for the right click that
  // follows.
  platform.SetKey(Key::Up, true);
  Frame();
  ASSERT_EQ(in.selection, 1);
  platform.SetKey(Key::Up, false);
  platform.SetButton(MouseButton::Right, true);
  Frame();
  EXPECT_EQ(in.rightPress, 1);
  platform.SetButton(MouseButton::Right, false);
  Frame(3);
  EXPECT_EQ(in.rightPress, 1) << "kept while a selection is active";
  EXPECT_EQ(in.rightUp, 0);
  // Moving the pointer ends the keyboard selection; then the release counts.
  platform.SetPointer(101, 200);
  Frame();
  EXPECT_EQ(in.moved, 1);
  EXPECT_EQ(in.selection, 0);
  EXPECT_EQ(in.rightPress, 0);
  EXPECT_EQ(in.rightUp, 1);
}

TEST_F(PollFixture, KeyboardSelectionStepsAndWraps) {
  struct Step {
    Key key;
    int32_t choiceCount, selectionCount, before, after;
  };
  // Left and Up go one forward, Right and Down one back, both wrapping: with 3 items, 3 goes to 1
  // and both 0 and 1 go back to 3. A choiceCount of -1 leaves selectionCount as the limit;
  // otherwise choiceCount is the limit, so with 2 choices and 5 items Up from 2 gives 1. With no
  // items the selection stays 0.
  const Step steps[] = {
      {Key::Left, -1, 3, 0, 1},  {Key::Up, -1, 3, 2, 3},    {Key::Up, -1, 3, 3, 1},
      {Key::Right, -1, 3, 0, 3}, {Key::Down, -1, 3, 3, 2},  {Key::Right, -1, 3, 1, 3},
      {Key::Down, 2, 5, 1, 2},   {Key::Up, 2, 5, 2, 1},     {Key::Right, -1, 0, 0, 0},
  };
  for (const Step& s : steps) {
    in.choiceCount = s.choiceCount;
    in.selectionCount = s.selectionCount;
    in.selection = s.before;
    platform.SetKey(s.key, true);
    Frame();
    EXPECT_EQ(in.selection, s.after) << KeyName(s.key) << " from " << s.before;
    Frame();
    EXPECT_EQ(in.selection, s.after) << "held: one step only";
    // The key has to be seen up for a frame, or the next step using the same key would count as
    // held.
    platform.SetKey(s.key, false);
    Frame();
  }
}

TEST_F(PollFixture, PageKeysAndWheelGiveOneFrameWheelEdges) {
  platform.SetKey(Key::PageUp, true);
  Frame();
  EXPECT_EQ(in.wheelUp, 1);
  Frame();
  EXPECT_EQ(in.wheelUp, 0);
  platform.SetKey(Key::PageUp, false);
  platform.SetKey(Key::PageDown, true);
  Frame();
  EXPECT_EQ(in.wheelDown, 1);
  platform.SetKey(Key::PageDown, false);
  // The sign picks the direction and the poll uses the delta up. The size does not matter: 240
  // below still gives wheelUp = 1.
  StoreWheelDelta(in, -120);
  Frame();
  EXPECT_EQ(in.wheelDown, 1);
  EXPECT_EQ(in.wheelDelta, 0);
  StoreWheelDelta(in, 240);
  Frame();
  EXPECT_EQ(in.wheelUp, 1);
  EXPECT_EQ(in.wheelDown, 0);
}

TEST_F(PollFixture, KeyPressesAreEdgesThatStayUntilConsumed) {
  platform.SetKey(Key::Space, true);
  Frame();
  EXPECT_EQ(in.hideKey, 1);
  // Clearing the field does not re-arm the key: the next press needs a release first.
  in.hideKey = 0;  // consumed
  Frame();
  EXPECT_EQ(in.hideKey, 0) << "still held: no second press";
  EXPECT_EQ(in.keyHeld, 1);
  platform.SetKey(Key::Space, false);
  Frame();
  EXPECT_EQ(in.keyHeld, 0);
  // X sets the same field as Space. It is left unconsumed this time, so the press outlives the
  // key's release.
  platform.SetKey(Key::X, true);
  Frame();
  EXPECT_EQ(in.hideKey, 1);
  platform.SetKey(Key::X, false);
  Frame();
  EXPECT_EQ(in.hideKey, 1) << "a key press stays until a consumer clears it";
}

TEST_F(PollFixture, BlockingFlagsHoldBackTheirKeys) {
  struct Case {
    // The two booleans give the expected effect of each flag on its own: blockAll in mode 0,
    // blockSystemKeys in mode 1. V, F5 and Escape pass through both.
    Key key;
    int32_t InputRecord::*press;
    bool blockedByAll, blockedBySystem;
  };
  const Case cases[] = {
      {Key::X, &InputRecord::hideKey, true, false},     {Key::A, &InputRecord::autoKey, true, false},
      {Key::C, &InputRecord::menuKey, true, false},     {Key::Shift, &InputRecord::shiftKey, true, true},
      {Key::F1, &InputRecord::loadKey, true, true},     {Key::F2, &InputRecord::saveKey, true, true},
      {Key::V, &InputRecord::voiceKey, false, false},   {Key::F5, &InputRecord::fullScreenKey, false, false},
      {Key::Escape, &InputRecord::escapeKey, false, false},
  };
  for (const Case& c : cases) {
    for (int mode = 0; mode < 2; ++mode) {
      // A press stays set until consumed, so the record is cleared or mode 0's result could pass
      // for mode 1's.
      ClearInput(in);
      Frame();
      blockAll = mode == 0;
      blockSystemKeys = mode == 1;
      bool blocked = mode == 0 ? c.blockedByAll : c.blockedBySystem;
      platform.SetKey(c.key, true);
      Frame();
      EXPECT_EQ(in.*c.press, blocked ? 0 : 1) << KeyName(c.key) << " mode " << mode;
      // A blocked key still counts as held, so holding it down gives no sign of a press but is not
      // invisible either.
      if (blocked) EXPECT_EQ(in.keyHeld, 1) << KeyName(c.key);
      platform.SetKey(c.key, false);
      // The flags are lifted before this frame, which sees the key up and so lets the next mode
      // start from a new press.
      blockAll = blockSystemKeys = 0;
      Frame();
    }
  }
}

TEST_F(PollFixture, CtrlIsBlockedWithTheBacklogShown) {
  blockAll = 1;
  platform.SetKey(Key::Control, true);
  Frame();
  EXPECT_EQ(in.ctrlKey, 0);
  // Ctrl is noticed as a held key although its press is withheld.
  EXPECT_EQ(in.keyHeld, 1);
}

TEST_F(PollFixture, SaveKeyIsNotReadInTheFrameLoadRegisters) {
  platform.SetKey(Key::F1, true);
  platform.SetKey(Key::F2, true);
  Frame();
  EXPECT_EQ(in.loadKey, 1);
  EXPECT_EQ(in.saveKey, 0);
  // F2 was already down in the first frame, but that frame did not read it, so its press is not
  // lost and shows up one frame later.
  Frame();
  EXPECT_EQ(in.saveKey, 1) << "read once F1 no longer registers";
}

TEST_F(PollFixture, MiddleButtonPressLastsUntilRelease) {
  platform.SetButton(MouseButton::Middle, true);
  // Unlike leftPress, which lasts one frame, middlePress is still 1 after three.
  Frame(3);
  EXPECT_EQ(in.middlePress, 1);
  EXPECT_EQ(in.middleUp, 0);
  platform.SetButton(MouseButton::Middle, false);
  Frame();
  EXPECT_EQ(in.middlePress, 0);
  EXPECT_EQ(in.middleUp, 1);
}

}  // namespace
}  // namespace tavok
