// Group 0: assignments, conditions, calls, waits, end, slots, scene loads.
#include <gtest/gtest.h>

#include "script/command_rows.h"
#include "script/dispatcher.h"
#include "script/parallel_slots.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

TEST(FlowAssign, BanksNumbersAndOperations) {
  struct Case {
    int bank;
    int32_t number;
    int op;
    bool ok;
  };
  // Bank 1 takes numbers 1 to 1101 and bank 2 takes 1 to 1100; operations run from 0 to 2. The
  // cases sit on both sides of these limits.
  const Case cases[] = {{1, 1, 0, true},     {1, 1101, 0, true}, {2, 1100, 0, true}, {2, 1101, 0, false},
                        {1, 0, 0, false},    {1, 1102, 0, false}, {0, 1, 0, false},  {3, 1, 0, false},
                        {1, 1, 3, false}};
  for (const Case& c : cases) {
    VmContext vm;
    ScriptBuilder b;
    // The second assignment is the probe: it runs only if the first one was accepted, because a
    // failing command stops the thread.
    b.Set(c.bank, c.number, 9, c.op).Set(1, 2, 1).End();
    ASSERT_TRUE(vm.Load(b, 0));
    RunThread(*vm, vm.T(0), 0);
    EXPECT_EQ(vm.Var(2), c.ok ? 1 : 0) << c.bank << " " << c.number << " " << c.op;
  }
}

TEST(FlowAssign, Variable1101IsWhatTag4Reads) {
  VmContext vm;
  ScriptBuilder b;
  // The second assignment is written out field by field so that its value operand carries tag 4.
  // It copies the 250 from variable 1101 into variable 1.
  b.Set(1, 1101, 250).Op(0, 0).Byte(1).Int(1).Byte(0).Operand(4, 0).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.Var(1), 250);
}

TEST(FlowAssign, AddAndSubtractGlobals) {
  VmContext vm;
  ScriptBuilder b;
  // Operation 0 stores 10, 1 adds 5 to make 15, and 2 subtracts 20 to leave -5. Number 7 of bank 2
  // is element 6 of the global variables.
  b.Set(2, 7, 10).Set(2, 7, 5, 1).Set(2, 7, 20, 2).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm->systemData.globalVars[6], -5);
}

TEST(FlowConditional, ComparisonsOnSignedValues) {
  struct Case {
    int32_t a;
    uint8_t cmp;
    int32_t b;
    bool jumps;
  };
  // Code 0 tests equal, 1 not equal, 2 smaller and 3 greater. The pairs of -1 and 0 would come out
  // reversed if the values were compared as unsigned. Codes 4 and 255 do not jump even for equal
  // values.
  const Case cases[] = {{3, 0, 3, true},  {3, 0, 4, false}, {3, 1, 4, true},  {3, 1, 3, false},
                        {-1, 2, 0, true}, {0, 2, -1, false}, {0, 3, -1, true}, {-1, 3, 0, false},
                        {3, 4, 3, false}, {3, 255, 3, false}};
  for (const Case& c : cases) {
    VmContext vm;
    vm.Var(1) = c.a;
    ScriptBuilder b;
    b.JumpIf(1, c.cmp, c.b, 1);
    const uint32_t after = b.Here();
    // Exactly one of the two assignments runs: variable 2 when the condition falls through,
    // variable 3 when it jumps.
    b.Set(1, 2, 1).End().Label(1).Set(1, 3, 1).End();
    ASSERT_TRUE(vm.Load(b, 0));
    ScriptThread& t = vm.T(0);
    RunThread(*vm, t, 0);
    EXPECT_EQ(vm.Var(3), c.jumps ? 1 : 0) << c.a << " " << int(c.cmp) << " " << c.b;
    EXPECT_EQ(vm.Var(2), c.jumps ? 0 : 1);
    if (!c.jumps) {
      EXPECT_GT(after, 0u);
    }
  }
}

TEST(FlowConditional, ComparisonFourReadsEverythingAndDoesNothing) {
  VmContext vm;
  ScriptBuilder b;
  // Label 9999 is outside the label table, yet the command does not fail, since the label is not
  // used when the comparison does nothing.
  b.Op(0, 1).Operand(3, 5).Byte(4).Operand(3, 5).Byte(0).Const(9999);
  const uint32_t after = b.Here();
  b.Byte(7);  // stops the thread right after the command
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  // The cursor stands one past the group byte 7, which shows that the condition consumed all its
  // operands and nothing more.
  EXPECT_EQ(vm.T(0).cursor, after + 1);
}

TEST(FlowConditional, CallAndReturnActions) {
  VmContext vm;
  vm.Var(1) = 1;
  ScriptBuilder b;
  // The call stores the position after this command, so the return at label 1 comes back to the
  // assignment of variable 2.
  b.JumpIf(1, 0, 1, 1, /*call*/ 1).Set(1, 2, 1).End();
  // A return needs no target: label 0 would be invalid for a jump, but here it is not looked up.
  b.Label(1).Set(1, 3, 1).JumpIf(1, 0, 1, 0, /*return*/ 2);
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.Var(3), 1);
  EXPECT_EQ(vm.Var(2), 1);
  EXPECT_EQ(vm.T(0).returnCount, 0);
}

TEST(FlowCall, EightCallsSucceedAndTheNinthFails) {
  for (int depth : {8, 9}) {
    VmContext vm;
    ScriptBuilder b;
    // Each label calls the next one without returning, so the return stack grows by one entry per
    // call. At depth 9 the last call finds all 8 entries in use and the final label is not
    // reached.
    for (int i = 1; i <= depth; ++i) b.Label(uint32_t(i)).Call(i + 1);
    b.Label(uint32_t(depth + 1)).Set(1, 1, 1).End();
    ASSERT_TRUE(vm.Load(b, 0));
    RunThread(*vm, vm.T(0), 0);
    EXPECT_EQ(vm.Var(1), depth == 8 ? 1 : 0) << depth;
    // The failed ninth call leaves the stack as it was, so the count is 8 in both runs.
    EXPECT_EQ(vm.T(0).returnCount, 8);
  }
}

TEST(FlowCall, ReturnsUnwindInOrder) {
  VmContext vm;
  ScriptBuilder b;
  // The additions run from the inside out: 1 at label 2, 10 after the return to label 1, then 100
  // back at the top. The sum 111 shows that each ran exactly once.
  b.Call(1).Add(1, 100).End();
  b.Label(1).Call(2).Add(1, 10).Return();
  b.Label(2).Add(1, 1).Return();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.Var(1), 111);
  EXPECT_EQ(vm.T(0).running, 0);
  // A used return address is reset to 0, not only dropped from the count.
  EXPECT_EQ(vm.T(0).returnStack[0], 0u);
}

TEST(FlowCall, ReturnWithNothingStoredFails) {
  VmContext vm;
  ScriptBuilder b;
  b.Return().Set(1, 1, 1);
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.T(0).running, 0);
  EXPECT_EQ(vm.Var(1), 0);
}

TEST(FlowCall, LabelsOutsideTheTableFail) {
  // Label ids run from 1 to 2048, so these lie just below, just above and far outside the table.
  for (int32_t label : {0, 2049, -1}) {
    for (int op : {2, 3, 51}) {
      VmContext vm;
      // Sub-op 51 follows its label only while this flag is set.
      vm->script.config.archiveOpenFailed = 1;
      ScriptBuilder b;
      b.Op(0, uint8_t(op)).Const(label).Set(1, 1, 1);
      ASSERT_TRUE(vm.Load(b, 0));
      RunThread(*vm, vm.T(0), 0);
      EXPECT_EQ(vm.Var(1), 0) << op << " " << label;
    }
  }
}

TEST(FlowWait, SceneThreadDropsWaitsWhileSkippingButASlotKeepsThem) {
  VmContext vm;
  vm->modes.skipMode = 1;
  ScriptBuilder b;
  b.Wait(1000).Set(1, 1, 1).End();
  // While skip mode is on, the scene thread runs through the wait and reaches the assignment in a
  // single turn.
  ASSERT_TRUE(vm.Load(b, kSceneThread));
  RunThread(*vm, vm.T(kSceneThread), 0);
  EXPECT_EQ(vm.Var(1), 1);

  // Thread 8 only supplies the code here: it exports entry 4, which the slot then runs as its own
  // thread.
  ScriptBuilder s;
  s.Entry(4).Wait(1000).Set(1, 2, 1).End();
  ASSERT_TRUE(vm.Load(s, 8));
  ScriptThread& slot = vm->script.parallelSlots[0].thread;
  // The last two arguments are loop and step-always. A step-always slot keeps its waits in skip
  // mode.
  ASSERT_TRUE(StartParallelSlot(*vm, 1, 4, 0, 1));
  RunThread(*vm, slot, 1);
  EXPECT_EQ(vm.Var(2), 0);
  EXPECT_EQ(slot.waiting, 1);
  // Running the slot to its end drops the wait that skip mode left in place.
  RunThreadToEnd(*vm, slot, 1);
  EXPECT_EQ(vm.Var(2), 1);
}

TEST(FlowWait, CutScreenEffectsDropSceneWaits) {
  VmContext vm;
  // With this setting the scene thread passes its waits even though skip mode is off.
  vm->systemData.screenEffect = 2;
  ScriptBuilder b;
  b.Wait(1000).Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(b, kSceneThread));
  RunThread(*vm, vm.T(kSceneThread), 0);
  EXPECT_EQ(vm.Var(1), 1);
  EXPECT_EQ(vm.T(kSceneThread).waitFrames, 30);  // kept, though not waited for
}

TEST(FlowEnd, TheSceneThreadStaysOnItsEndCommand) {
  VmContext vm;
  ScriptBuilder b;
  b.Add(1, 1).End().Add(1, 100);
  ASSERT_TRUE(vm.Load(b, kSceneThread));
  ScriptThread& t = vm.T(kSceneThread);
  RunThread(*vm, t, 0);
  EXPECT_EQ(t.running, 0);
  // The first addition takes 13 bytes, so 13 is the start of the end command and not the byte
  // behind it.
  EXPECT_EQ(t.cursor, 13u);
  // Setting the thread running again only repeats the end command. If the cursor had moved on, the
  // addition of 100 would run and variable 1 would be 101.
  t.running = 1;
  RunThread(*vm, t, 0);
  EXPECT_EQ(t.running, 0);
  EXPECT_EQ(vm.Var(1), 1);

  ASSERT_TRUE(vm.Load(b, 0));  // any other thread ends after the command
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.T(0).cursor, 15u);
}

TEST(FlowScene, T7LoadingASceneContinuesAtItsFirstByteNextTurn) {
  VmContext vm;
  ScriptBuilder next;
  next.Set(1, 2, 2).End();
  // The virtual machine reads scripts from this map, so the name must match the string in the
  // script exactly.
  FakeFiles()["Scenario\\next.msc"] = next.File();
  ScriptBuilder b;
  // The load replaces the code of the thread that is executing it. The assignment of variable 3
  // belongs to the old script and is gone by the next turn.
  b.Set(1, 1, 1).Op(0, 8).Str("Scenario\\next.msc").Set(1, 3, 3).End();
  ASSERT_TRUE(vm.Load(b, kSceneThread));
  ScriptThread& t = vm.T(kSceneThread);
  RunThread(*vm, t, 0);
  EXPECT_EQ(vm.Var(1), 1);
  EXPECT_EQ(vm.Var(2), 0);
  // The new script is in place but has not run yet; the load ends the turn with the cursor on its
  // first byte.
  EXPECT_EQ(t.cursor, 0u);
  EXPECT_STREQ(vm->script.scriptNames[7].data(), "Scenario\\next.msc");
  RunThread(*vm, t, 0);
  EXPECT_EQ(vm.Var(2), 2);
  EXPECT_EQ(vm.Var(3), 0);
}

TEST(FlowScene, AGameScriptLoadsTheSceneAndWaitsOneTurn) {
  static int summaryCleared = 0;
  VmContext vm;
  vm->services.save.clearSaveSummary = [](EngineContext&) { ++summaryCleared; };
  // Both settings are needed for a scene load to turn skip mode back on. The first is a one-time
  // request and is cleared when used; the second is the player's setting.
  vm->modes.resumeSkipAfterScene = 1;
  vm->systemData.skipAfterChoice = 1;
  ScriptBuilder scene;
  scene.End();
  FakeFiles()["s.msc"] = scene.File();
  ScriptBuilder b;
  b.Op(0, 8).Str("s.msc").Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(b, 2));
  RunThread(*vm, vm.T(2), 0);
  // The scene goes into the scene thread, while the loading thread keeps its own code and
  // continues after the command one turn later.
  EXPECT_EQ(vm.T(kSceneThread).running, 1);
  EXPECT_EQ(vm.Var(1), 0);
  EXPECT_EQ(summaryCleared, 1);
  EXPECT_EQ(vm->modes.skipMode, 1);
  EXPECT_EQ(vm->modes.resumeSkipAfterScene, 0);
  RunThread(*vm, vm.T(2), 0);
  EXPECT_EQ(vm.Var(1), 1);
}

TEST(FlowScene, AMissingSceneFailsAndT7LoadingItselfStaysStopped) {
  VmContext vm;
  ScriptBuilder b;
  b.Op(0, 8).Str("missing.msc").Set(1, 1, 1);
  ASSERT_TRUE(vm.Load(b, kSceneThread));
  RunThread(*vm, vm.T(kSceneThread), 0);
  EXPECT_EQ(vm.T(kSceneThread).running, 0);
  // The old script is unloaded although the new one cannot be read, so the scene thread has
  // nothing left to resume.
  EXPECT_EQ(vm.T(kSceneThread).code, nullptr);
  EXPECT_EQ(vm.Var(1), 0);
}

TEST(FlowScene, ASceneJumpResumesSkipOnlyInTheSceneThread) {
  // The same jump in thread 3 must leave skip mode off, even with both settings in place.
  for (int thread : {kSceneThread, 3}) {
    VmContext vm;
    vm->modes.resumeSkipAfterScene = 1;
    vm->systemData.skipAfterChoice = 1;
    ScriptBuilder b;
    b.Jump(1).Label(1).End();
    ASSERT_TRUE(vm.Load(b, thread));
    RunThread(*vm, vm.T(thread), 0);
    EXPECT_EQ(vm->modes.skipMode, thread == kSceneThread ? 1 : 0);
  }
}

TEST(FlowSlots, EntryZeroOnAnInactiveSlotOnlyKeepsItInactive) {
  VmContext vm;
  ScriptBuilder b;
  // The operands are slot, entry, loop and step-always. Entry 0 means stop, so the loop flag of 1
  // is not stored for a slot that is not running.
  b.Op(0, 32).Const(3).Const(0).Byte(1).Byte(1).Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.Var(1), 1);
  EXPECT_EQ(vm->script.parallelSlots[2].active, 0);
  EXPECT_EQ(vm->script.parallelSlots[2].loop, 0);
}

TEST(FlowSlots, SlotOutsideOneToEightFails) {
  // Slot numbers run from 1 to 8. Entry 0 needs no exporter, so the failure can only come from the
  // slot number.
  for (int32_t slot : {0, 9}) {
    VmContext vm;
    ScriptBuilder b;
    b.Op(0, 32).Const(slot).Const(0).Byte(0).Byte(0).Set(1, 1, 1);
    ASSERT_TRUE(vm.Load(b, 0));
    RunThread(*vm, vm.T(0), 0);
    EXPECT_EQ(vm.Var(1), 0) << slot;
  }
}

TEST(FlowSlots, StartCopiesTheExporterAndRunsFromTheNextSlotPass) {
  VmContext vm;
  vm->modes.engineState = kModeGame;
  ScriptBuilder lib;
  // The leading end command takes 2 bytes, which puts entry 12 at offset 2.
  lib.End().Entry(12).Add(5, 1).Wait(33).End();
  ASSERT_TRUE(vm.Load(lib, 8));
  ScriptBuilder b;
  b.Op(0, 32).Const(2).Const(12).Byte(1).Byte(0).End();
  ASSERT_TRUE(vm.Load(b, 2));
  RunThread(*vm, vm.T(2), 0);
  const ParallelSlot& slot = vm->script.parallelSlots[1];
  EXPECT_EQ(slot.active, 1);
  // Stored counting from zero, so entry 12 is kept as 11.
  EXPECT_EQ(slot.entry, 11);
  EXPECT_EQ(slot.startOffset, 2u);
  EXPECT_EQ(slot.thread.code, vm.T(8).code);  // shared, not copied
  EXPECT_EQ(vm.Var(5), 0);                    // not run by the command itself
  // Turn 1 adds and waits, turn 2 waits, turn 3 ends and restarts, turn 4 adds again.
  for (int i = 0; i < 4; ++i) RunParallelSlots(*vm);
  // The one-frame wait makes a round of three turns, so the additions fall on turns 1 and 4.
  EXPECT_EQ(vm.Var(5), 2);
  EXPECT_EQ(slot.active, 1);
}

TEST(FlowSlots, StoppingAnActiveSlotRunsItToItsEnd) {
  VmContext vm;
  vm->modes.engineState = kModeGame;
  // Set so that the last check can see it cleared.
  vm->modes.transitionActive = 1;
  ScriptBuilder lib;
  lib.Entry(1).Wait(1000).Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(lib, 8));
  ASSERT_TRUE(StartParallelSlot(*vm, 4, 1, 1, 0));
  RunParallelSlots(*vm);
  EXPECT_EQ(vm.Var(1), 0);
  // Entry 0 on an active slot runs the rest of its script at once, inside this call and without a
  // slot pass. The 1000 ms wait is dropped and the assignment behind it still takes effect.
  ASSERT_TRUE(StartParallelSlot(*vm, 4, 0, 0, 0));
  EXPECT_EQ(vm.Var(1), 1);
  EXPECT_EQ(vm->script.parallelSlots[3].active, 0);
  // Instant run applies only while the slot is being finished; left on, it would make later waits
  // of other threads vanish.
  EXPECT_EQ(vm->modes.instantRun, 0);
  EXPECT_EQ(vm->modes.transitionActive, 0);
}

TEST(FlowSlots, NoExporterDoesNothing) {
  VmContext vm;
  // An entry that no thread exports is not an error: the call succeeds and the slot stays
  // inactive, so a script that starts it would carry on.
  ASSERT_TRUE(StartParallelSlot(*vm, 1, 77, 1, 1));
  EXPECT_EQ(vm->script.parallelSlots[0].active, 0);
}

TEST(FlowSlots, SkipModeRunsNonSteppingSlotsToTheirEndAndEndsTheirLoop) {
  VmContext vm;
  vm->modes.engineState = kModeTitle;
  ScriptBuilder lib;
  lib.Entry(1).Wait(1000).Add(1, 1).End();
  lib.Entry(2).Wait(1000).Add(2, 1).End();
  ASSERT_TRUE(vm.Load(lib, 8));
  // Both slots loop and differ only in the step-always flag, which decides how skip mode treats
  // them.
  ASSERT_TRUE(StartParallelSlot(*vm, 1, 1, 1, 0));
  ASSERT_TRUE(StartParallelSlot(*vm, 2, 2, 1, 1));
  vm->modes.skipMode = 1;
  RunParallelSlots(*vm);
  EXPECT_EQ(vm.Var(1), 1);
  EXPECT_EQ(vm.Var(2), 0);  // step-always: one turn, its wait kept
  // The loop flag does not restart this slot. Otherwise a looping slot run to its end would start
  // over without limit.
  EXPECT_EQ(vm->script.parallelSlots[0].active, 0);
  EXPECT_EQ(vm->script.parallelSlots[1].active, 1);
}

TEST(FlowSlots, SlotsRunOnlyInTitleAndGameModeWithoutAMovie) {
  for (int mode : {0, 1, 2, 3, 8}) {
    VmContext vm;
    vm->modes.engineState = mode;
    ScriptBuilder lib;
    lib.Entry(1).Add(1, 1).End();
    ASSERT_TRUE(vm.Load(lib, 8));
    ASSERT_TRUE(StartParallelSlot(*vm, 1, 1, 0, 0));
    RunParallelSlots(*vm);
    vm->modes.moviePlaying = 1;
    RunParallelSlots(*vm);
    // In modes 1 and 2 the first pass adds 1 and the slot ends; in the other modes the slot is
    // left alone.
    EXPECT_EQ(vm.Var(1), mode == 1 || mode == 2 ? 1 : 0) << mode;
  }
}

TEST(FlowWaitClick, SetsWaitClickOrWaitsASecondInAutoMode) {
  for (int autoMode : {0, 1}) {
    VmContext vm;
    vm->modes.autoMode = autoMode;
    vm->modes.framesPerSecond = 16;
    ScriptBuilder b;
    // Both variants end the turn before the assignment. Auto mode replaces the click by one
    // second, which is 16 frames at 16 fps.
    b.Op(0, 53).Set(1, 1, 1).End();
    ASSERT_TRUE(vm.Load(b, kSceneThread));
    RunThread(*vm, vm.T(kSceneThread), 0);
    EXPECT_EQ(vm.Var(1), 0);
    EXPECT_EQ(vm.T(kSceneThread).waitClick, autoMode ? 0 : 1);
    EXPECT_EQ(vm.T(kSceneThread).waitFrames, autoMode ? 16 : 0);
  }
}

TEST(FlowMisc, SkipBarrierFrameSkipArchiveJumpAndRightClickLabel) {
  VmContext vm;
  // These start nonzero so that the barrier command can be seen to clear them.
  vm->modes.fastForward = 1;
  vm->modes.clickHoldFrames = 5;
  vm->script.config.archiveOpenFailed = 1;
  ScriptBuilder b;
  b.Op(0, 54).Byte(1).Op(0, 22).Byte(1).Op(0, 52).Const(33).Op(0, 49);
  // The first jump is taken because the archive flag is set, and taking it clears the flag. The
  // second one therefore falls through to the assignment of variable 2.
  b.Op(0, 51).Const(1).Set(1, 1, 1).Label(1).Op(0, 51).Const(2).Set(1, 2, 1).End().Label(2).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm->modes.skipBarrier, 1);
  EXPECT_EQ(vm->modes.fastForward, 0);
  EXPECT_EQ(vm->modes.clickHoldFrames, 0);
  EXPECT_EQ(vm->modes.frameSkipAllowed, 0);  // the barrier waited one turn
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm->modes.frameSkipAllowed, 1);
  EXPECT_EQ(vm->script.rightClickLabel, 33);
  EXPECT_EQ(vm.Var(1), 0);  // jumped over, flag cleared
  EXPECT_EQ(vm.Var(2), 1);  // second test finds it clear
  EXPECT_EQ(vm->script.config.archiveOpenFailed, 0);
}

TEST(FlowMisc, QuitSetsMode102) {
  VmContext vm;
  ScriptBuilder b;
  b.Op(0, 9).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm->modes.engineState, kModeQuit);
}

// Commands whose subsystems come later read exactly their operands and stop.
TEST(FlowNotBuilt, ReadTheirOperandsAndStop) {
  struct Case {
    uint8_t sub;
    int bytes;  // 1 byte, 5 operand
    std::vector<int> args;
  };
  const Case cases[] = {{12, 0, {}},       {13, 0, {}}, {14, 0, {}},
                        {15, 0, {}},  {16, 0, {5}},  {17, 0, {5}},      {18, 0, {}}, {19, 0, {}},
                        {20, 0, {}},  {23, 0, {5}},  {48, 0, {}},       {50, 0, {}}, {55, 0, {1, 5, 5}}};
  for (const Case& c : cases) {
    VmContext vm;
    ScriptBuilder b;
    b.Op(0, c.sub);
    // Writes one placeholder for each operand, so sub-op 55 gets 1 + 5 + 5 = 11 bytes after its
    // two opcode bytes.
    for (int a : c.args) a == 1 ? b.Byte(1) : b.Const(1);
    const uint32_t end = b.Here();
    b.Set(1, 1, 1);
    ASSERT_TRUE(vm.Load(b, 0));
    RunThread(*vm, vm.T(0), 0);
    EXPECT_EQ(vm.T(0).running, 0) << int(c.sub);
    // The operands are consumed before the thread stops, so the cursor stands at the start of the
    // next command.
    EXPECT_EQ(vm.T(0).cursor, end) << int(c.sub);
    EXPECT_EQ(vm.Var(1), 0);
  }
}

TEST(FlowNotBuilt, AnInstalledCommandReplacesTheDefault) {
  VmContext vm;
  EXPECT_FALSE(InstallFlowCommand(*vm, 21, [](CommandCall&) { return 1; }));  // no row: stays undefined
  // Sub-op 13 has a row, so its default can be replaced. Returning 1 keeps the thread running,
  // where the default would stop it.
  InstallFlowCommand(*vm, 13, [](CommandCall& c) { c.ctx.modes.autoMode = 1; return 1; });
  ScriptBuilder b;
  b.Op(0, 13).Set(1, 1, 1).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm->modes.autoMode, 1);
  EXPECT_EQ(vm.Var(1), 1);
}

TEST(FlowUndefined, UndefinedSubopsFail) {
  // The values are taken from the gaps between the defined sub-ops and from the end of the byte
  // range.
  for (int sub : {21, 24, 31, 33, 47, 56, 255}) {
    VmContext vm;
    ScriptBuilder b;
    b.Op(0, uint8_t(sub)).Set(1, 1, 1);
    ASSERT_TRUE(vm.Load(b, 0));
    RunThread(*vm, vm.T(0), 0);
    EXPECT_EQ(vm.T(0).running, 0) << sub;
    EXPECT_EQ(vm.Var(1), 0);
  }
}

}  // namespace
}  // namespace tavok::test
