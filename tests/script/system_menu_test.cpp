// Opening and closing the system-menu routines.
#include <gtest/gtest.h>

#include "script/dispatcher.h"
#include "script_builder.h"
#include "ui/mode/mode_change.h"
#include "ui/mode/system_menu.h"

namespace tavok::test {
namespace {

// Puts a small menu script into thread 3 and leaves it stopped, with the story as the current
// mode. Its first End takes two bytes, so label 1 is at offset 2. Tests that write 2 into
// systemMenuEntries point at that label.
struct SystemMenu : ::testing::Test {
  VmContext vm;
  void SetUp() override {
    ScriptBuilder menu;
    menu.End().Label(1).Set(1, 1, 1).End();
    ASSERT_TRUE(vm.Load(menu, 3));
    vm.T(3).running = 0;
    vm->modes.engineState = kModeGame;
  }
};

// Opening only sets the cursor and starts the thread; variable 1 changes once RunThread gives it a
// turn. Closing goes back to the mode saved in returnState.
TEST_F(SystemMenu, ARoutineWithAnEntryOpensAndCloseReturns) {
  vm->ui.systemMenuEntries[0] = vm.T(3).labels[0];
  OpenSystemMenu(*vm, 0);
  EXPECT_EQ(vm->modes.engineState, kModeSystemMenu);
  EXPECT_EQ(vm->modes.returnState, kModeGame);
  EXPECT_EQ(vm.T(3).running, 1);
  EXPECT_EQ(vm.T(3).cursor, vm.T(3).labels[0]);
  RunThread(*vm, vm.T(3), 0);
  EXPECT_EQ(vm.Var(1), 1);
  CloseSystemMenu(*vm, 1);
  EXPECT_EQ(vm->modes.engineState, kModeGame);
}

TEST_F(SystemMenu, ARefusedRoutineStillEndsAutoSkipAndJump) {
  struct Case {
    int routine;
    bool opens;
  };
  // No entries are set here. Routines 3 and 6 open even so, and 5 is refused because no scene is
  // running, as the next test shows from the other side.
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, false},
                        {5, false}, {6, true},  {7, false}, {8, false}};
  for (const Case& c : cases) {
    // A routine that opened has changed the mode, so each round starts from the story again.
    vm->modes.engineState = kModeGame;
    vm->modes.autoMode = vm->modes.skipMode = vm->modes.jumpToUnread = 1;
    vm->script.backlogMode = 1;  // the backlog shown in the message window
    OpenSystemMenu(*vm, c.routine);
    EXPECT_EQ(vm->modes.engineState, c.opens ? kModeSystemMenu : kModeGame) << c.routine;
    EXPECT_EQ(vm->modes.autoMode, 0) << c.routine;
    EXPECT_EQ(vm->modes.skipMode, 0) << c.routine;
    EXPECT_EQ(vm->modes.jumpToUnread, 0) << c.routine;
    EXPECT_EQ(vm->script.backlogMode, 0) << c.routine;
  }
}

TEST_F(SystemMenu, TheInGameMenuNeedsItsSwitchAndJumpNeedsARunningScene) {
  // The entry is valid, so only the switch below can be the reason for the refusal.
  vm->ui.systemMenuEntries[0] = 2;
  vm->script.config.gameMenuEnabled = 0;
  OpenSystemMenu(*vm, 0);
  EXPECT_EQ(vm->modes.engineState, kModeGame);
  vm.T(kSceneThread).running = 1;
  // Routine 5 is tried twice with a running scene. A running transition blocks it, and clearing
  // that one flag lets it open.
  vm->modes.transitionActive = 1;
  OpenSystemMenu(*vm, 5);
  EXPECT_EQ(vm->modes.engineState, kModeGame);
  vm->modes.transitionActive = 0;
  OpenSystemMenu(*vm, 5);
  EXPECT_EQ(vm->modes.engineState, kModeSystemMenu);
  EXPECT_EQ(vm->ui.openMenuRoutine, 5);
}

TEST_F(SystemMenu, ForcedAutoModeOpensOnlyTitleAndQuit) {
  vm->modes.forcedAutoMode = 1;
  // Gives each routine an entry, so that a missing one cannot explain a refusal.
  vm->ui.systemMenuEntries.fill(2);
  vm.T(kSceneThread).running = 1;  // so that nothing but forced auto mode refuses routine 5
  for (int r = 0; r <= 7; ++r) {
    vm->modes.engineState = kModeGame;
    OpenSystemMenu(*vm, r);
    EXPECT_EQ(vm->modes.engineState, r == 1 || r == 2 ? kModeSystemMenu : kModeGame) << r;
  }
}

// The second call happens while the mode is already kModeSystemMenu. Saving that as the return
// mode would leave closing stuck in the menu, so the first saved mode must stay.
TEST_F(SystemMenu, ARoutineOpenedOverAnotherKeepsTheFirstReturnMode) {
  vm->ui.systemMenuEntries[1] = 2;
  OpenSystemMenu(*vm, 3);
  OpenSystemMenu(*vm, 1);
  EXPECT_EQ(vm->modes.engineState, kModeSystemMenu);
  EXPECT_EQ(vm->modes.returnState, kModeGame);
}

// Command 10 carries the routine number as a plain byte and command 11 has no argument. Each takes
// effect within the turn that runs it.
TEST_F(SystemMenu, FlowCommandsOpenAndClose) {
  vm->ui.systemMenuEntries[6] = vm.T(3).labels[0];
  ScriptBuilder scene;
  scene.Op(0, 10).Byte(6).End();
  ASSERT_TRUE(vm.Load(scene, kSceneThread));
  RunThread(*vm, vm.T(kSceneThread), 0);
  EXPECT_EQ(vm->modes.engineState, kModeSystemMenu);
  ScriptBuilder close;
  close.Op(0, 11).End();
  // Replaces the menu script in thread 3 with one that closes the menu at once.
  ASSERT_TRUE(vm.Load(close, 3));
  RunThread(*vm, vm.T(3), 0);
  EXPECT_EQ(vm->modes.engineState, kModeGame);
}

TEST_F(SystemMenu, EnteringAModeFromTheMenuClosesItFirst) {
  OpenSystemMenu(*vm, 3);
  ScriptBuilder save;
  save.End();
  FakeFiles()["save.msc"] = save.File();
  std::snprintf(vm->script.scriptNames[4].data(), 64, "save.msc");
  EnterMode(*vm, 5);
  EXPECT_EQ(vm->modes.engineState, kModeSave);
  // The screen must return to the story. Had the menu still been open when the screen stored its
  // return mode, kModeSystemMenu would stand here.
  EXPECT_EQ(vm->modes.screenReturnMode, kModeGame);
}

}  // namespace
}  // namespace tavok::test
