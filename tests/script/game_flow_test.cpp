// A small game end to end inside the VM: the system script enters game mode,
// the game script loads a scene, and the scene sets variables, branches, calls
// a sub-routine, starts a looping parallel slot and waits, frame by frame.
#include <gtest/gtest.h>

#include "script/dispatcher.h"
#include "script/parallel_slots.h"
#include "script/scenario.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

// The game-mode part of a frame: the mode's thread, the early end after a
// mode change, then the parallel slots.
void Frame(VmContext& vm) {
  EngineContext& ctx = *vm;
  if (ctx.modes.engineState == kModeGame) {
    if (vm.T(2).running)
      RunThread(ctx, vm.T(2), 0);
    else if (vm.T(kSceneThread).running && !vm.T(kSceneThread).waitClick)
      RunThread(ctx, vm.T(kSceneThread), 0);
  }
  if (ctx.modes.skipRestOfFrame) {
    ctx.modes.skipRestOfFrame = 0;
    return;
  }
  RunParallelSlots(ctx);
}

TEST(GameFlow, SystemGameSceneAndSlotRunOnTheFramesTheRulesSay) {
  VmContext vm;
  ScriptBuilder system;
  system.Op(1, 1).Byte(7).Str("Scenario\\lib.msc").Op(1, 1).Byte(9).Str("unused.msc");
  system.Op(1, 1).Byte(2).Str("Scenario\\game.msc").Op(0, 7).Byte(2).End();
  FakeFiles()["Scenario\\system.msc"] = system.File();

  ScriptBuilder game;
  game.Op(0, 8).Str("Scenario\\scene.msc").End();
  FakeFiles()["Scenario\\game.msc"] = game.File();

  ScriptBuilder scene;
  scene.Set(1, 1, 1).JumpIf(1, 0, 1, 1, /*call*/ 1).Wait(100);
  scene.Op(0, 32).Const(1).Const(5).Byte(1).Byte(0).Wait(100).Set(1, 4, 1).End();
  scene.Label(1).Add(2, 1).Return();
  FakeFiles()["Scenario\\scene.msc"] = scene.File();

  ScriptBuilder lib;
  lib.Entry(5).Add(3, 1).Wait(33).End();
  FakeFiles()["Scenario\\lib.msc"] = lib.File();

  ASSERT_TRUE(LoadScenario(*vm));
  EXPECT_EQ(vm->modes.engineState, kModeGame);
  EXPECT_EQ(vm.T(kSceneThread).running, 1);  // loaded by the game script's first turn
  EXPECT_EQ(vm.Var(1), 0);

  Frame(vm);  // T2 ends; the frame ends early after the mode change of start-up
  EXPECT_EQ(vm.T(2).running, 0);
  EXPECT_EQ(vm.Var(1), 0);
  Frame(vm);  // the scene: set, branch, call and return, wait 3 frames
  EXPECT_EQ(vm.Var(1), 1);
  EXPECT_EQ(vm.Var(2), 1);
  EXPECT_EQ(vm->script.parallelSlots[0].active, 0);
  for (int i = 0; i < 3; ++i) Frame(vm);
  EXPECT_EQ(vm->script.parallelSlots[0].active, 0);
  Frame(vm);  // the wait is over: the slot starts and runs in this frame's slot pass
  EXPECT_EQ(vm->script.parallelSlots[0].active, 1);
  EXPECT_EQ(vm.Var(3), 1);
  Frame(vm);  // slot waits one frame
  EXPECT_EQ(vm.Var(3), 1);
  Frame(vm);  // slot ends and restarts (looping)
  Frame(vm);  // runs again
  EXPECT_EQ(vm.Var(3), 2);
  EXPECT_EQ(vm.Var(4), 0);
  Frame(vm);  // scene resumes after its 3-frame wait and ends
  EXPECT_EQ(vm.Var(4), 1);
  EXPECT_EQ(vm.T(kSceneThread).running, 0);
}

}  // namespace
}  // namespace tavok::test
