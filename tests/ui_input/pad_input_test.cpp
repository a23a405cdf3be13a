// A game controller on the headless platform's pad state, through PollInput:
// every pad button lands where its key or mouse button lands, the D-pad
// selects or steers, and the stick steers by play time past its dead zone.
#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "ui/input/pad_input.h"
#include "ui/input/poll_input.h"

namespace tavok {
namespace {

struct PadFixture : ::testing::Test {
  // The platform owns the clock; this raw pointer is kept so that tests can advance it. It must be
  // declared before platform, whose initialiser wraps it, and must not be deleted here.
  VirtualClock* clock = new VirtualClock(1000);
  HeadlessPlatform platform{std::unique_ptr<Clock>(clock)};
  InputRecord in;

  void SetUp() override {
    platform.SetPointer(100, 200);
    in.choiceCount = -1;
    Frame();  // a first frame sees everything up
  }
  // Frames of `ms` play time each.
  void Frame(int n = 1, uint32_t ms = 20) {
    for (int i = 0; i < n; ++i) {
      // Time moves before the poll, so the poll sees the full `ms` as elapsed since the previous
      // frame.
      clock->Advance(ms);
      PollInput(in, platform, 0, 0);
    }
  }
  void Pointer(int& x, int& y) { platform.GetPointer(x, y); }
};

TEST_F(PadFixture, EachButtonActsAsItsKeyOrMouseButton) {
  struct Case {
    PadButton button;
    int32_t InputRecord::*field;
  };
  // Button A is listed twice because one press sets both the mouse-style press and the mark that
  // it came from a key.
  for (Case c : {Case{PadButton::A, &InputRecord::leftPress}, Case{PadButton::A, &InputRecord::keyClick},
                 Case{PadButton::B, &InputRecord::rightPress}, Case{PadButton::X, &InputRecord::skipToggleKey},
                 Case{PadButton::Y, &InputRecord::autoKey}, Case{PadButton::Start, &InputRecord::menuKey},
                 Case{PadButton::LeftShoulder, &InputRecord::wheelUp},
                 Case{PadButton::RightShoulder, &InputRecord::wheelDown}}) {
    // Key fields stay set until something consumes them, so the record is cleared to keep one
    // case's press out of the next.
    ClearInput(in);
    in.choiceCount = -1;
    Frame();
    platform.SetPadButton(c.button, true);
    Frame();
    EXPECT_EQ(in.*c.field, 1) << PadButtonName(c.button);
    platform.SetPadButton(c.button, false);
    Frame();
  }
}

TEST_F(PadFixture, HeldButtonsPressOnce) {
  platform.SetPadButton(PadButton::A, true);
  Frame();
  EXPECT_EQ(in.leftPress, 1);
  Frame(5);
  EXPECT_EQ(in.leftPress, 0) << "held: no second click";
  platform.SetPadButton(PadButton::LeftShoulder, true);
  Frame();
  EXPECT_EQ(in.wheelUp, 1);
  Frame();
  EXPECT_EQ(in.wheelUp, 0) << "a shoulder pages once per press";
}

TEST_F(PadFixture, BNeedsNoPointerOverThePicture) {
  // At a point outside the picture the record holds -1 and a mouse button would be ignored; the
  // pad's B still has to register.
  platform.SetPointer(-40, 700);
  Frame();
  ASSERT_EQ(in.x, -1);
  platform.SetPadButton(PadButton::B, true);
  Frame();
  EXPECT_EQ(in.rightPress, 1);
  platform.SetPadButton(PadButton::B, false);
  Frame();
  EXPECT_EQ(in.rightPress, 0);
  EXPECT_EQ(in.rightUp, 1);
}

TEST_F(PadFixture, DpadSelectsHookedItemsOrElseSteersThePointer) {
  in.selectionCount = 3;
  platform.SetPadButton(PadButton::DpadUp, true);
  Frame(10);
  EXPECT_EQ(in.selection, 1) << "one step per press, as the Up key";
  platform.SetPadButton(PadButton::DpadUp, false);
  platform.SetPadButton(PadButton::DpadDown, true);
  Frame();
  // Up took the selection from 0 to 1; Down goes one back from 1 and wraps to the last of the
  // three items.
  EXPECT_EQ(in.selection, 3) << "Down steps back, wrapping";
  int x = 0, y = 0;
  Pointer(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200) << "the pointer stays while the D-pad selects";
  platform.SetPadButton(PadButton::DpadDown, false);

  in.selectionCount = 0;
  platform.SetPadButton(PadButton::DpadRight, true);
  // 25 frames of 20 ms are 500 ms. The check below asks for more than 50 pixels of travel rather
  // than an exact distance.
  Frame(25);  // half a second
  Pointer(x, y);
  EXPECT_GT(x, 150) << "nothing to select: the D-pad moves the pointer";
  EXPECT_EQ(y, 200);
  EXPECT_EQ(in.x, x);
}

TEST_F(PadFixture, StickSteersByPlayTimeNotByFrames) {
  // One second of full right stick goes as far at 50 and at 25 frames a second.
  for (uint32_t ms : {20u, 40u}) {
    platform.SetPointer(100, 200);
    platform.SetPadStick(1.0f, 0.0f);
    // 1000 / 20 gives 50 frames and 1000 / 40 gives 25, one second in both cases, so the distance
    // equals PointerSpeed(1) in pixels, with one pixel allowed for rounding.
    Frame(1000 / ms, ms);
    platform.SetPadStick(0.0f, 0.0f);
    int x = 0, y = 0;
    Pointer(x, y);
    EXPECT_NEAR(x, 100 + PointerSpeed(1.0f), 1) << ms << " ms frames";
    EXPECT_EQ(y, 200);
  }
  // A stalled frame counts a tenth of a second at most.
  platform.SetPointer(100, 200);
  platform.SetPadStick(1.0f, 0.0f);
  // 2000 ms in one frame counts as 100 ms, hence a tenth of the one-second distance.
  Frame(1, 2000);
  int x = 0, y = 0;
  Pointer(x, y);
  EXPECT_NEAR(x, 100 + PointerSpeed(1.0f) / 10, 1);
}

TEST_F(PadFixture, StickRestsInsideItsDeadZoneAndStopsAtThePictureEdge) {
  // 0.2 on each axis lies below the dead zone of 0.25, so even a full second of it gives no
  // movement.
  platform.SetPadStick(0.2f, -0.2f);
  Frame(50);
  int x = 0, y = 0;
  Pointer(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200) << "a drifting stick does not move the pointer";
  platform.SetPadStick(-1.0f, 1.0f);
  // Four seconds of full deflection run into the left and bottom edges, where the pointer stops at
  // 0 and at 599, the last row.
  Frame(200);
  Pointer(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 599);
}

TEST(PadDeadZone, RescalesWhatLiesPastIt) {
  struct Case {
    float axis, want;
  };
  // The part past 0.25 is stretched back to the full range: (0.625 - 0.25) / 0.75 = 0.5. The sign
  // is kept, and full deflection still gives 1.
  for (Case c : {Case{0.0f, 0.0f}, Case{0.25f, 0.0f}, Case{-0.2f, 0.0f}, Case{0.625f, 0.5f}, Case{-0.625f, -0.5f},
                 Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}})
    EXPECT_FLOAT_EQ(PastDeadZone(c.axis), c.want) << c.axis;
  // Half deflection gives less than half the speed, so the response must stay a curve and not a
  // straight line.
  EXPECT_LT(PointerSpeed(0.5f), PointerSpeed(1.0f) / 2) << "fine aiming near the centre";
  EXPECT_LT(PointerSpeed(-1.0f), 0.0f);
}

}  // namespace
}  // namespace tavok
