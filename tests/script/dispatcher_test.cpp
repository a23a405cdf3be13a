// The dispatcher: waits, stops, failures, restarts.
#include <gtest/gtest.h>

#include "script/dispatcher.h"
#include "script/flow_commands.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

// Runs turns until var n becomes nonzero; returns the turn it happened (1-based).
int TurnsUntilSet(VmContext& vm, ScriptThread& t, int n, int limit = 100) {
  // The variable is read after the turn, so at least one turn runs even if it was already set. The
  // limit ends the search with -1 for a script that never sets it.
  for (int turn = 1; turn <= limit; ++turn) {
    RunThread(*vm, t, 0);
    if (vm.Var(n)) return turn;
  }
  return -1;
}

// The wait command ends its own turn with 3 frames stored. The next three turns use them up and
// the fourth runs the assignment, so a wait of n frames delays the script by n + 1 turns.
TEST(Dispatcher, AThreeFrameWaitResumesOnTheFourthTurnAfterIt) {
  VmContext vm;
  ScriptBuilder b;
  b.Wait(100).Set(1, 1, 1).End();  // 100 ms at 30 fps: 3 frames
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);  // turn of the wait command
  EXPECT_EQ(vm.T(0).waitFrames, 3);
  EXPECT_EQ(TurnsUntilSet(vm, vm.T(0), 1), 4);
}

// One frame rate and wait length, with the number of frames the wait must store.
struct WaitCase {
  int fps;
  int32_t ms;
  int frames;
};

class WaitConversion : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitConversion, MillisecondsBecomeTurns) {
  VmContext vm;
  vm->modes.framesPerSecond = GetParam().fps;
  ScriptBuilder b;
  b.Wait(GetParam().ms).Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.T(0).waitFrames, GetParam().frames);
  // A wait of 0 frames still costs a turn: the assignment comes one turn after the command, not in
  // the same one.
  EXPECT_EQ(TurnsUntilSet(vm, vm.T(0), 1), GetParam().frames + 1);
}

// The counts fit a frame length in whole milliseconds: 1000 / 30 gives 33 and 1000 / 16 gives 62,
// so 100 ms is 100 / 33 = 3 or 100 / 62 = 1 frames. 32 ms and 61 ms are each just short of one
// frame.
INSTANTIATE_TEST_SUITE_P(Rates, WaitConversion,
                         ::testing::Values(WaitCase{30, 100, 3}, WaitCase{16, 100, 1}, WaitCase{30, 1000, 30},
                                           WaitCase{16, 1000, 16}, WaitCase{30, 32, 0}, WaitCase{16, 61, 0}));

TEST(Dispatcher, AClickCutsAClickSkippableWaitInTheSameTurn) {
  for (int skippable = 0; skippable <= 1; ++skippable) {
    VmContext vm;
    ScriptBuilder b;
    // The second argument marks the wait as click-skippable. With 0 the same click leaves the
    // thread waiting.
    b.Wait(1000, uint8_t(skippable)).Set(1, 1, 1).End();
    ASSERT_TRUE(vm.Load(b, 0));
    vm->input.leftDown = 0;
    RunThread(*vm, vm.T(0), 0);
    RunThread(*vm, vm.T(0), 0);
    EXPECT_EQ(vm.Var(1), 0);
    vm->input.leftDown = 1;
    RunThread(*vm, vm.T(0), 0);
    EXPECT_EQ(vm.Var(1), skippable) << skippable;
    EXPECT_EQ(vm.T(0).clickSkipsWait, 0);
    EXPECT_EQ(vm->input.leftDown, 1);  // the latch is not consumed
  }
}

TEST(Dispatcher, GroupBytesWithoutHandlerStopTheThreadAfterTheByte) {
  for (uint8_t group : {uint8_t(2), uint8_t(6), uint8_t(7), uint8_t(200)}) {
    VmContext vm;
    ScriptBuilder b;
    b.Set(1, 1, 1);
    const uint32_t at = b.Here();
    b.Byte(group).Byte(0).Set(1, 2, 1);
    ASSERT_TRUE(vm.Load(b, 0));
    RunThread(*vm, vm.T(0), 0);
    EXPECT_EQ(vm.T(0).running, 0) << int(group);
    // Only the group byte is consumed; the sub-op byte after it stays unread.
    EXPECT_EQ(vm.T(0).cursor, at + 1) << int(group);
    EXPECT_EQ(vm.Var(1), 1);
    EXPECT_EQ(vm.Var(2), 0);
  }
}

TEST(Dispatcher, AnInstalledGroupHandlerReceivesTheSlotNumber) {
  // Static, so that the handler can write it without a capture.
  static int seenSlot = -1;
  VmContext vm;
  InstallGroupHandler(*vm, 2, [](EngineContext&, ScriptThread& t, int slot) {
    seenSlot = slot;
    // The handler is entered with the cursor on the sub-op and must step over it, or the 9 would
    // be read as the next group byte. Returning 1 lets the thread go on to the assignment in the
    // same turn.
    t.cursor += 1;  // its sub-op
    return 1;
  });
  ScriptBuilder b;
  b.Op(2, 9).Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 5);
  EXPECT_EQ(seenSlot, 5);
  EXPECT_EQ(vm.Var(1), 1);
}

TEST(Dispatcher, AJumpToCodeSizeStopsInTheSameTurn) {
  VmContext vm;
  ScriptBuilder b;
  b.Jump(1);
  // The label lies behind the last byte, so its offset equals the code size. That is a valid jump
  // target.
  b.Label(1);
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.T(0).running, 0);
  EXPECT_EQ(vm.T(0).cursor, vm.T(0).codeSize);
}

TEST(Dispatcher, AStoppedThreadRestartedAtAnEntryRunsNormally) {
  VmContext vm;
  ScriptBuilder b;
  b.Op(0, 21);  // undefined: fails
  b.Entry(1).Wait(33).Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(b, 0));
  ScriptThread& t = vm.T(0);
  RunThread(*vm, t, 0);
  EXPECT_EQ(t.running, 0);
  EXPECT_EQ(t.cursor, 2u);  // kept where it failed
  // Entry ids start at 1 and the table at 0, so entry 1 is element 0.
  StartThreadAt(t, vm->script.globalEntries.entryOffset[0]);
  EXPECT_EQ(TurnsUntilSet(vm, t, 1), 3);  // one frame of wait, then on
}

TEST(Dispatcher, ACommandCutOffByTheEndStopsWithoutEffect) {
  VmContext vm;
  ScriptBuilder b;
  // A full assignment takes 13 bytes and this one has 10, so variable 1 must stay untouched.
  b.Op(0, 0).Byte(1).Int(1).Byte(0).Byte(0).Byte(42);  // value operand cut after 2 bytes
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.T(0).running, 0);
  EXPECT_EQ(vm.Var(1), 0);
}

TEST(Dispatcher, AWaitAtTheEndIsKeptThenTheThreadStops) {
  VmContext vm;
  ScriptBuilder b;
  b.Wait(1000);
  ASSERT_TRUE(vm.Load(b, 0));
  ScriptThread& t = vm.T(0);
  RunThread(*vm, t, 0);
  EXPECT_EQ(t.running, 1);
  // 1000 ms at 30 fps is 30 frames, and the thread counts as running through all of them. Only the
  // turn after that finds the end of the code.
  for (int i = 0; i < 30; ++i) {
    RunThread(*vm, t, 0);
    EXPECT_EQ(t.running, 1) << i;
  }
  RunThread(*vm, t, 0);
  EXPECT_EQ(t.running, 0);
}

// Shared with the service callbacks below, which capture nothing. The channel reports itself as
// playing throughout, so it is skip mode that ends the wait.
struct SoundWait {
  static inline int playing = 1, stopped = 0, cleared = 0;
};

TEST(Dispatcher, ASoundWaitHoldsUntilTheChannelEndsOrSkipStopsIt) {
  VmContext vm;
  vm->services.sound.soundChannelPlaying = [](EngineContext&, int) { return SoundWait::playing; };
  vm->services.sound.stopSoundChannel = [](EngineContext&, int ch) { SoundWait::stopped = ch; };
  vm->services.sound.clearChannelLoopMark = [](EngineContext&, int ch) { SoundWait::cleared = ch; };
  ScriptBuilder b;
  b.Set(1, 1, 1).Set(1, 2, 1).End();
  ASSERT_TRUE(vm.Load(b, 0));
  ScriptThread& t = vm.T(0);
  t.waitSoundChannel = 3;  // as a sound command sets it
  RunThread(*vm, t, 0);
  EXPECT_EQ(vm.Var(1), 0);
  vm->modes.skipMode = 1;
  RunThread(*vm, t, 0);
  EXPECT_EQ(SoundWait::stopped, 3);
  EXPECT_EQ(SoundWait::cleared, 3);
  EXPECT_EQ(t.waitSoundChannel, 0);
  EXPECT_EQ(vm.Var(2), 1);
}

TEST(Dispatcher, ALayerWaitEndsWhenTheAnimationEndsAndIsFinishedWhileSkipping) {
  static int active = 1, finished = 0;
  VmContext vm;
  // Sub-op 23 stops the thread by default, so the real command has to be installed before the
  // script runs.
  InstallFlowCommand(*vm, 23, &WaitLayerCommand);  // as the display does
  vm->services.display.layerCellAnimActive = [](EngineContext&, int) { return active; };
  // Finishing also makes the animation inactive, which lets the wait end in the turn that skips
  // it.
  vm->services.display.finishLayerCellAnim = [](EngineContext&, int layer) { finished = layer; active = 0; };
  ScriptBuilder b;
  b.Op(0, 23).Const(12).Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(b, 0));
  ScriptThread& t = vm.T(0);
  RunThread(*vm, t, 0);
  EXPECT_EQ(t.waitLayer, 12);
  RunThread(*vm, t, 0);
  EXPECT_EQ(vm.Var(1), 0);
  vm->modes.skipMode = 1;
  RunThread(*vm, t, 0);
  EXPECT_EQ(finished, 12);
  EXPECT_EQ(vm.Var(1), 1);
}

TEST(Dispatcher, RunThreadToEndDropsWaitsAndRestoresInstantRun) {
  VmContext vm;
  ScriptBuilder b;
  b.Wait(1000).Wait(1000).Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThreadToEnd(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.Var(1), 1);
  EXPECT_EQ(vm->modes.instantRun, 0);
}

TEST(Dispatcher, ALoopThroughAWaitRunToCompletionIsStoppedInsteadOfHanging) {
  VmContext vm;
  ScriptBuilder b;
  // Without waits this loop has no exit, so running it to completion has to give up by itself and
  // stop the thread.
  b.Label(1).Wait(100).Jump(1);
  ASSERT_TRUE(vm.Load(b, 0));
  RunThreadToEnd(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.T(0).running, 0);
  // Without instant run the same script simply waits.
  ASSERT_TRUE(vm.Load(b, 0));
  // The reload puts the stopped thread back at the start; a normal turn then ends at the wait.
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.T(0).running, 1);
  EXPECT_EQ(vm.T(0).waiting, 1);
}

}  // namespace
}  // namespace tavok::test
