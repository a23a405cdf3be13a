// The frame pacer under the virtual clock: frames land on the slots of their
// one-second window, late frames are counted and not waited for, and every
// second the counters move to the last-second fields.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/clock.h"

namespace tavok {
namespace {

struct PacerFixture : ::testing::Test {
  FramePacer pacer;
  VirtualClock clock{1000};
  // Runs n frames, each taking `workMs` of (virtual) time before its wait;
  // returns the clock after each wait.
  std::vector<uint32_t> Run(int n, uint32_t workMs = 0) {
    std::vector<uint32_t> times;
    for (int i = 0; i < n; ++i) {
      clock.Advance(workMs);
      PaceFrame(pacer, clock);
      times.push_back(clock.TimeMs());
    }
    return times;
  }
};

TEST_F(PacerFixture, FirstFrameStartsTheWindowWithoutWaiting) {
  PaceFrame(pacer, clock);
  EXPECT_EQ(clock.TimeMs(), 1000u);
  EXPECT_EQ(pacer.secondStart, 1000u);
  EXPECT_EQ(pacer.onTime, 1);
  EXPECT_EQ(pacer.firstFrame, 0);
  EXPECT_EQ(pacer.frameCount, 1);
}

TEST_F(PacerFixture, ThirtyFramesPerSecondLandOnTruncatedSlots) {
  SetFramePeriod(pacer, 30);
  EXPECT_FLOAT_EQ(pacer.periodMs, 33.333332f);
  auto t = Run(5);
  // Frame n waits until the clock passes secondStart + trunc(n x 33.333332).
  EXPECT_EQ(t[0], 1000u);
  EXPECT_EQ(t[1], 1000u + 66 + 1);
  EXPECT_EQ(t[2], 1000u + 99 + 1);
  EXPECT_EQ(t[3], 1000u + 133 + 1);
  EXPECT_EQ(t[4], 1000u + 166 + 1);
  EXPECT_EQ(pacer.onTime, 1);
  EXPECT_EQ(pacer.lateCount, 0);
}

TEST_F(PacerFixture, SixteenFramesPerSecondUseSixtyTwoAndAHalf) {
  SetFramePeriod(pacer, 16);
  EXPECT_EQ(pacer.periodMs, 62.5f);
  auto t = Run(4);
  EXPECT_EQ(t[1], 1000u + 125 + 1);
  EXPECT_EQ(t[2], 1000u + 187 + 1);
  EXPECT_EQ(t[3], 1000u + 250 + 1);
}

TEST_F(PacerFixture, OneSecondWindowsMoveTheCounters) {
  SetFramePeriod(pacer, 30);
  Run(40);
  // The window restarted once its second was over; the frames of that
  // second were counted (the first window holds frames 1..30).
  EXPECT_EQ(pacer.lastSecondFrames, 30);
  EXPECT_EQ(pacer.lastSecondLate, 0);
  EXPECT_GE(pacer.secondStart, 2000u);
  EXPECT_LT(pacer.frameCount, 30);
}

TEST_F(PacerFixture, LateFrameIsCountedNotWaitedAndClearsOnTime) {
  SetFramePeriod(pacer, 30);
  Run(3);
  // Frame 4's next deadline is secondStart + trunc(5 x 33.33) = +166; work
  // that ends at +170 is past it.
  clock.Advance(1170u - clock.TimeMs());
  PaceFrame(pacer, clock);
  EXPECT_EQ(clock.TimeMs(), 1170u) << "a late frame must not sleep";
  EXPECT_EQ(pacer.onTime, 0);
  EXPECT_EQ(pacer.lateCount, 1);
  // Frame 5 (slot +166, deadline +199) is on time without sleeping; frame 6
  // is back on its slot: the window catches up within its second.
  PaceFrame(pacer, clock);
  EXPECT_EQ(pacer.onTime, 1);
  EXPECT_EQ(clock.TimeMs(), 1170u);
  PaceFrame(pacer, clock);
  EXPECT_EQ(clock.TimeMs(), 1000u + 199 + 1);
  EXPECT_EQ(pacer.lateCount, 1);
}

TEST_F(PacerFixture, SlightlyLateFrameStillWaitsForItsOwnSlot) {
  SetFramePeriod(pacer, 30);
  Run(2);
  // Past this frame's slot but not past the next frame's deadline: it is not
  // late and returns at once (the wait condition already holds).
  clock.Advance(1000u + 120 - clock.TimeMs());
  PaceFrame(pacer, clock);
  EXPECT_EQ(pacer.onTime, 1);
  EXPECT_EQ(pacer.lateCount, 0);
  EXPECT_EQ(clock.TimeMs(), 1120u);
}

TEST_F(PacerFixture, WithoutSkipLateWaitEveryFrameWaits) {
  pacer.periodMs = kPeriod30;
  pacer.skipLateWait = 0;
  Run(3);
  clock.Advance(500);
  PaceFrame(pacer, clock);
  EXPECT_EQ(pacer.onTime, 1);
  EXPECT_EQ(pacer.lateCount, 0);
}

TEST_F(PacerFixture, FramesBehindStayLateUntilCaughtUpAndAreReported) {
  SetFramePeriod(pacer, 30);
  Run(2);
  clock.Advance(300);  // frame 3 ends at +367
  // Frames 3..10 find the clock past the next deadline (+133 .. +366) and
  // do not wait; frame 11 (deadline +399) is on time again.
  for (int frame = 3; frame <= 11; ++frame) {
    PaceFrame(pacer, clock);
    EXPECT_EQ(pacer.onTime, frame == 11 ? 1 : 0) << "frame " << frame;
  }
  EXPECT_EQ(clock.TimeMs(), 1367u);
  Run(40);
  EXPECT_EQ(pacer.lastSecondFrames, 30);
  EXPECT_EQ(pacer.lastSecondLate, 8);
}

TEST(PacerClock, WrapsAroundTheThirtyTwoBitCounter) {
  FramePacer pacer;
  SetFramePeriod(pacer, 30);
  VirtualClock clock(0xFFFFFF00u);
  for (int i = 0; i < 20; ++i) PaceFrame(pacer, clock);
  EXPECT_EQ(pacer.lateCount, 0);
  EXPECT_EQ(pacer.onTime, 1);
  // 20 frames at 30 fps: the 20th slot is +trunc(20 x 33.33) = +666.
  EXPECT_EQ(clock.TimeMs(), 0xFFFFFF00u + 666 + 1);
}

}  // namespace
}  // namespace tavok
