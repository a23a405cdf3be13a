// EnterMode for the script modes, and LoadScenario.
#include <gtest/gtest.h>

#include "script/dispatcher.h"
#include "script/parallel_slots.h"
#include "script/scenario.h"
#include "script_builder.h"
#include "ui/mode/mode_change.h"

namespace tavok::test {
namespace {

// Fills the script name slot that EnterMode looks up. snprintf cuts the name to 63 characters plus
// the terminator, and the index is used unchecked, so it must lie within scriptNames.
void Name(VmContext& vm, int index, const char* name) {
  std::snprintf(vm->script.scriptNames[size_t(index)].data(), 64, "%s", name);
}

// Call it after the VmContext exists, because that constructor empties the file map. The bytes are
// built at the call, so commands added to the builder later do not reach the stored file, and a
// second call with the same name replaces the first file.
void AddScript(const char* name, ScriptBuilder& b) { FakeFiles()[name] = b.File(); }

// Request 1 takes its script from name slot 1 and leaves it running in thread 1. Variable 1 is
// still 0 afterwards, which shows that EnterMode only loads the title script and does not give it
// a turn, unlike the game mode below.
TEST(EnterMode, TitleLoadsItsScriptAndSetsItsMenuFlags) {
  VmContext vm;
  ScriptBuilder title;
  title.Set(1, 1, 1).End();
  AddScript("title.msc", title);
  Name(vm, 1, "title.msc");
  // Starts at 1 so that the 0 expected later can only come from a write by EnterMode.
  vm->ui.menuState.saveEnabled = 1;
  EnterMode(*vm, 1);
  EXPECT_EQ(vm->modes.engineState, kModeTitle);
  EXPECT_EQ(vm.T(1).running, 1);
  EXPECT_EQ(vm.Var(1), 0);  // loaded, run by the tick
  const MenuState& m = vm->ui.menuState;
  EXPECT_EQ(m.saveEnabled, 0);
  EXPECT_EQ(m.loadEnabled, 1);
  EXPECT_EQ(m.titleEnabled, 0);
  EXPECT_EQ(m.settingsEnabled, 1);
  EXPECT_EQ(vm->modes.skipRestOfFrame, 1);
}

// Slot 2 names a file that was never added, so the file reader answers 0 and the load fails. The
// mode must then stay as it was, and neither frame flag may change.
TEST(EnterMode, AMissingModeScriptLeavesTheModeAndSkipsTheEndSteps) {
  VmContext vm;
  vm->modes.engineState = kModeTitle;
  // A nonzero start value makes it visible if the end steps of a mode change run after the failed
  // load.
  vm->modes.skipBarrier = 1;
  Name(vm, 2, "nogame.msc");
  EnterMode(*vm, 2);
  EXPECT_EQ(vm->modes.engineState, kModeTitle);
  EXPECT_EQ(vm->modes.skipRestOfFrame, 0);
  EXPECT_EQ(vm->modes.skipBarrier, 1);
}

// The script sets variable 1, waits, and would then set variable 2. Finding 1 and 0 proves that
// EnterMode itself ran the script up to its wait and no further.
TEST(EnterMode, GameModeRunsTheGameScriptOneTurnAndClearsTheStory) {
  static int summary = 0;
  VmContext vm;
  vm->services.save.clearSaveSummary = [](EngineContext&) { ++summary; };
  ScriptBuilder game;
  game.Set(1, 1, 1).Wait(1000).Set(1, 2, 1).End();
  AddScript("game.msc", game);
  Name(vm, 2, "game.msc");
  ScriptBuilder lib;
  // The entry waits at once, so the parallel slot started from it is still busy when the mode
  // changes and there is something to clear.
  lib.Entry(1).Wait(1000).End();
  ASSERT_TRUE(vm.Load(lib, 8));
  vm->modes.engineState = kModeTitle;
  // Uses entry 1 of the library in thread 8, so the library must be loaded before this call.
  ASSERT_TRUE(StartParallelSlot(*vm, 1, 1, 1, 1));
  vm->modes.skipMode = vm->modes.autoMode = vm->modes.fastForward = 1;
  EnterMode(*vm, 2);
  EXPECT_EQ(vm->modes.engineState, kModeGame);
  EXPECT_EQ(vm.Var(1), 1);
  EXPECT_EQ(vm.Var(2), 0);
  EXPECT_EQ(vm->script.parallelSlots[0].active, 0);
  // The three flags were set to 1 above, so a sum of 0 means that the mode change switched each of
  // them off.
  EXPECT_EQ(vm->modes.skipMode + vm->modes.autoMode + vm->modes.fastForward, 0);
  const MenuState& m = vm->ui.menuState;
  // Five flags holding 0 or 1 add up to 5 only when each one is set.
  EXPECT_EQ(m.saveEnabled + m.loadEnabled + m.jumpEnabled + m.command1006Enabled + m.titleEnabled, 5);
}

// Request 9 ends in kModeGame like request 2, but it reads name slot 10 and sets variantGame.
// Variable 3 is already 1 on return, so this script also gets its first turn inside EnterMode.
TEST(EnterMode, TheVariantStartsScriptName10WithItsMenuFlags) {
  VmContext vm;
  ScriptBuilder variant;
  variant.Set(1, 3, 1).End();
  AddScript("variant.msc", variant);
  Name(vm, 10, "variant.msc");
  vm->modes.engineState = kModeTitle;
  EnterMode(*vm, 9);
  EXPECT_EQ(vm->modes.engineState, kModeGame);
  EXPECT_EQ(vm.Var(3), 1);
  EXPECT_EQ(vm->ui.variantGame, 1);
  EXPECT_EQ(vm->ui.menuState.saveEnabled, 0);
  EXPECT_EQ(vm->ui.menuState.titleEnabled, 1);
  // A later request for mode 2 keeps being the variant.
  EnterMode(*vm, 2);
  // Slot 2 has no name in this test. The variant flag and the disabled save item must survive the
  // plain game request.
  EXPECT_EQ(vm->ui.variantGame, 1);
  EXPECT_EQ(vm->ui.menuState.saveEnabled, 0);
}

// A refused request must leave engineState alone. The accepted ones are tried last, on the same
// context, with forced auto mode still on.
TEST(EnterMode, ForcedAutoModeAcceptsOnlyModes1And8) {
  VmContext vm;
  ScriptBuilder s;
  s.End();
  AddScript("s.msc", s);
  // These slots get a script that loads, so a missing file in one of them cannot be mistaken for a
  // refusal by forced auto mode.
  for (int i : {0, 1, 2, 9, 10}) Name(vm, i, "s.msc");
  vm->modes.forcedAutoMode = 1;
  for (int m : {0, 2, 4, 5, 6, 9, 10}) {
    // Set again before each request, so that one wrongly accepted mode does not hide or cause a
    // failure in the next round.
    vm->modes.engineState = kModeGame + 100;  // none of the modes
    EnterMode(*vm, m);
    EXPECT_EQ(vm->modes.engineState, kModeGame + 100) << m;
  }
  EnterMode(*vm, 8);
  EXPECT_EQ(vm->modes.engineState, kModeScript8);
  EnterMode(*vm, 1);
  EXPECT_EQ(vm->modes.engineState, kModeTitle);
}

// Opening a screen stores the current mode in screenReturnMode and sets screenActive. Leaving it
// goes back to that stored mode and clears screenActive, so both fields must stay untouched while
// the screen is open.
TEST(EnterMode, ScreensReturnToTheModeTheyWereOpenedFrom) {
  VmContext vm;
  ScriptBuilder s;
  s.End();
  AddScript("save.msc", s);
  Name(vm, 4, "save.msc");
  vm->modes.engineState = kModeGame;
  EnterMode(*vm, 5);
  EXPECT_EQ(vm->modes.engineState, kModeSave);
  EXPECT_EQ(vm->modes.screenActive, 1);
  EXPECT_EQ(vm->modes.screenReturnMode, kModeGame);
  EXPECT_EQ(vm->ui.menuState.jumpEnabled, 0);
  // Flow command 7 with 100 leaves the screen.
  ScriptBuilder back;
  // The argument is a plain byte, not a tagged operand, so 100 directly follows the two command
  // bytes.
  back.Op(0, 7).Byte(100).End();
  ASSERT_TRUE(vm.Load(back, 4));
  // The mode is checked right after this one turn, so the command has to take effect during the
  // turn and not at a later tick.
  RunThread(*vm, vm.T(4), 0);
  EXPECT_EQ(vm->modes.engineState, kModeGame);
  EXPECT_EQ(vm->modes.screenActive, 0);
  EXPECT_EQ(vm->ui.menuState.saveEnabled, 1);
}

// No name is given to any slot here. A game request without its script is refused, but the load
// screen must still open, with thread 5 left stopped.
TEST(EnterMode, TheLoadScreenOpensWithoutItsScript) {
  VmContext vm;
  vm->modes.engineState = kModeTitle;
  EnterMode(*vm, 6);
  EXPECT_EQ(vm->modes.engineState, kModeLoad);
  EXPECT_EQ(vm.T(5).running, 0);
}

TEST(EnterMode, SettingsScreenStartsT10AtThePageEntry) {
  VmContext vm;
  ScriptBuilder settings;
  // The first End fills offsets 0 and 1, so label 1 and the second End lie at offset 2. That is
  // the offset stored below as the entry of page 2.
  settings.End().Label(1).End();
  ASSERT_TRUE(vm.Load(settings, 10));
  // Stopped by hand, so that the running flag checked at the end must come from EnterMode.
  vm.T(10).running = 0;
  vm->script.config.settingsScreenEntries[2] = 2;
  vm->modes.engineState = kModeGame;
  // The third argument picks the page: settingsScreenEntries[2] holds 2, so thread 10 gets cursor
  // 2. The cursor is still there afterwards, so the script has not been run yet.
  EnterMode(*vm, 10, 2);
  EXPECT_EQ(vm->modes.engineState, kModeSettings);
  EXPECT_EQ(vm.T(10).cursor, 2u);
  EXPECT_EQ(vm.T(10).running, 1);
}

// With backlogMode set, flow command 7 only records that the backlog has to close. skipRestOfFrame
// stays 0, whereas a mode change that went through, as in the title test, sets it to 1.
TEST(EnterMode, ModeChangeFromTheBacklogWindowIsDeferred) {
  VmContext vm;
  vm->modes.engineState = kModeGame;
  vm->script.backlogMode = 1;
  ScriptBuilder b;
  b.Op(0, 7).Byte(2).End();
  ASSERT_TRUE(vm.Load(b, 3));
  RunThread(*vm, vm.T(3), 0);
  EXPECT_EQ(vm->script.backlogClosePending, 1);
  EXPECT_EQ(vm->modes.skipRestOfFrame, 0);
}

// The same request is made twice and only the switch differs, so the refusal can be put down to
// backlogEnabled alone.
TEST(EnterMode, TheBacklogScreenHonoursItsSwitch) {
  VmContext vm;
  vm->modes.engineState = kModeGame;
  vm->script.config.backlogEnabled = 0;
  EnterMode(*vm, 4);
  EXPECT_EQ(vm->modes.engineState, kModeGame);
  vm->script.config.backlogEnabled = 1;
  EnterMode(*vm, 4);
  EXPECT_EQ(vm->modes.engineState, kModeBacklog);
  EXPECT_EQ(vm->modes.screenReturnMode, kModeGame);
}

TEST(EnterMode, TheHooksOfExistingSubsystemsAreCalled) {
  // Static because the hooks are lambdas without captures and could not reach a local variable. It
  // outlives the test, hence the clear before use.
  static std::string calls;
  VmContext vm;
  calls.clear();
  Services& s = vm->services;
  s.display.unloadAllLayers = [](EngineContext&) { calls += "U"; };
  // Reports a voice as playing, so that stopping it is called for and V appears in the record.
  s.sound.isVoicePlaying = [](EngineContext&) { return true; };
  s.sound.stopVoice = [](EngineContext&) { calls += "V"; };
  // Packs group and visibility into one digit, group * 2 + visible. The expected 0, 2 and 4
  // therefore mean groups 0, 1 and 2 hidden; an odd digit would mean a group was shown.
  s.display.setOverlayGroupVisible = [](EngineContext&, int g, int v) { calls += char('0' + g * 2 + v); };
  vm->services.app.refreshMenu = [](EngineContext&) { calls += "R"; };
  ScriptBuilder m0;
  m0.End();
  AddScript("m0.msc", m0);
  Name(vm, 0, "m0.msc");
  EnterMode(*vm, 0);
  EXPECT_EQ(calls, "VUR024");  // voice, layers, menu, hide message, screen and menu groups
}

// The save and load screens take the picture for a save only when opened
// from the story: not from the title, and not from another screen.
TEST(EnterMode, OnlyTheStoryTakesAThumbnailForTheSlotScreens) {
  static int captures;
  struct Case {
    int from, screenOpen, to, captured;
  } cases[] = {
      {kModeTitle, 0, kModeLoad, 0},
      {kModeGame, 0, kModeLoad, 1},
      {kModeGame, 0, kModeSave, 1},
      {kModeSave, 1, kModeLoad, 0},  // the save screen opened from the story
  };
  for (const Case& c : cases) {
    VmContext vm;
    // The counter is shared by the rounds, so it must go back to 0 or a later case would count
    // earlier pictures.
    captures = 0;
    vm->services.save.captureThumbnail = [](EngineContext&) { ++captures; };
    vm->modes.engineState = c.from;
    vm->modes.screenActive = c.screenOpen;
    // Together with screenActive this imitates a screen opened from the story. In the last case
    // the return mode is therefore kModeGame, and still no picture may be taken, because the
    // current mode is the save screen.
    vm->modes.screenReturnMode = kModeGame;
    EnterMode(*vm, c.to);
    EXPECT_EQ(vm->modes.engineState, c.to);
    EXPECT_EQ(captures, c.captured) << "from " << c.from << " to " << c.to;
  }
}

// LoadScenario: system script, library script, switches, frame rate.
struct Scenario : ::testing::Test {
  // googletest builds a new fixture for each test, so each one starts with a new context and an
  // empty file map.
  VmContext vm;
  void SystemScript(const char* name, ScriptBuilder& b) { AddScript(name, b); }
};

// The wait in the middle must not stop start-up: the assignment after it has to be reached before
// LoadScenario returns. Entry 40 disappears with the unloaded system script, while entry 41 stays
// because the library remains in thread 8.
TEST_F(Scenario, RunsTheSystemScriptToItsEndAndLoadsTheLibrary) {
  ScriptBuilder system;
  system.Entry(40).Op(1, 1).Byte(7).Str("Scenario\\lib.msc").Wait(1000);
  // Bank 2 is the global bank and variables count from 1, so Set(2, 1, 5) lands in globalVars[0].
  system.Op(1, 28).Byte(19).Const(0).Const(1).Op(1, 28).Byte(25).Const(0).Const(1).Set(2, 1, 5).End();
  SystemScript("Scenario\\system.msc", system);
  ScriptBuilder lib;
  lib.Entry(41).End();
  AddScript("Scenario\\lib.msc", lib);
  ASSERT_TRUE(LoadScenario(*vm));
  EXPECT_EQ(vm->systemData.globalVars[0], 5);      // ran to its end
  EXPECT_EQ(vm->script.startupThread.code, nullptr);  // unloaded
  // Entry ids also count from 1: id 40 is kept at index 39 and id 41 at index 40.
  EXPECT_EQ(vm->script.globalEntries.entryThread[39], nullptr);
  EXPECT_EQ(vm->script.globalEntries.entryThread[40], &vm.T(8));
  EXPECT_EQ(vm->modes.framesPerSecond, 16);
  EXPECT_EQ(vm->systemData.runWhenInactive, 0);
  EXPECT_STREQ(vm->text.textFace.data(), kDefaultFontFace);
  EXPECT_EQ(vm->text.dropShadow, 1);
}

TEST_F(Scenario, EditSwitchesChooseTheEditSystemScript) {
  ScriptBuilder system;
  system.End();
  SystemScript("system_edit.msc", system);
  EXPECT_FALSE(LoadScenario(*vm));  // no "/S": the normal script is missing
  vm->modes.startSwitches.s = 1;
  ASSERT_TRUE(LoadScenario(*vm));
  EXPECT_EQ(vm->systemData.runWhenInactive, 1);
  EXPECT_EQ(vm->modes.framesPerSecond, 30);
  vm->modes.startSwitches.s = 0;
  // With s cleared, e alone must select the same script name. Only the name is asked for here and
  // nothing is loaded.
  vm->modes.startSwitches.e = 1;
  EXPECT_STREQ(SystemScriptName(*vm), "system_edit.msc");
}

TEST_F(Scenario, AMissingLibraryEndsStartUpAndAnEmptyNameSkipsIt) {
  ScriptBuilder system;
  system.Op(1, 1).Byte(7).Str("nolib.msc").End();
  SystemScript("Scenario\\system.msc", system);
  EXPECT_FALSE(LoadScenario(*vm));
  ScriptBuilder plain;
  plain.End();
  // Overwrites the file stored under the same name, so the second start runs a system script that
  // names no library.
  SystemScript("Scenario\\system.msc", plain);
  // Empties the library's name slot, which makes the second start succeed with no code in thread
  // 8.
  vm->script.scriptNames[8].fill(0);
  EXPECT_TRUE(LoadScenario(*vm));
  EXPECT_EQ(vm.T(8).code, nullptr);
}

// The stored full screen reaches the menu's mark only when the switch worked.
TEST_F(Scenario, StoredFullScreenMarksTheMenuOnlyAfterTheSwitch) {
  static int answer = 0, calls = 0;
  ScriptBuilder plain;
  plain.End();
  SystemScript("Scenario\\system.msc", plain);
  vm->services.app.setFullScreen = [](EngineContext&, int on) {
    ++calls;
    // Switching on answers with the value under test, while switching off would succeed. The exact
    // call count below rules out a second attempt after a refusal.
    return on ? answer : 1;
  };
  for (int works : {0, 1}) {
    answer = works;
    calls = 0;
    // Both fields are set again in each round, because the context is reused and the first round
    // could otherwise decide the second.
    vm->systemData.fullScreen = 1;
    vm->ui.menuState.fullScreen = 0;
    ASSERT_TRUE(LoadScenario(*vm));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(vm->ui.menuState.fullScreen, works);
    EXPECT_EQ(vm->systemData.fullScreen, 1) << "the tick sets a refused choice back";
  }
}

// Which menu items each mode change enables (1), disables (0) or keeps (-1),
// checked from both an all-enabled and an all-disabled start; the bar is
// refreshed with the new flags.
TEST(EnterMode, MenuFlagsOfEachModeChange) {
  struct Row {
    int request, from;
    int save, load, jump, c1006, title, settings;
  };
  const Row rows[] = {
      {0, kModeTitle, 0, 0, 0, 0, 0, 1},    {1, kModeScript0, 0, 1, 0, 0, 0, 1},
      {2, kModeTitle, 1, 1, 1, 1, 1, 1},    {9, kModeTitle, 0, 0, 0, 0, 1, 1},
      {4, kModeGame, 0, 0, 0, 0, -1, 1},    {5, kModeGame, -1, -1, 0, 0, -1, -1},
      {6, kModeTitle, -1, -1, 0, 0, -1, -1}, {8, kModeTitle, 0, 0, 0, 0, 1, 1},
      {10, kModeGame, -1, -1, 0, 0, -1, -1},
  };
  // Copied inside the refresh hook, so the checks see the flags as they were when the bar was
  // redrawn. Flags changed only after the refresh would fail the test.
  static MenuState atRefresh;
  for (const Row& r : rows) {
    for (int start : {0, 1}) {
      VmContext vm;
      ScriptBuilder s;
      s.End();
      AddScript("m.msc", s);
      for (int i : {0, 1, 2, 6, 9, 10}) Name(vm, i, "m.msc");
      vm->script.config.backlogEnabled = 1;
      vm->services.app.refreshMenu = [](EngineContext& c) { atRefresh = c.ui.menuState; };
      MenuState& m = vm->ui.menuState;
      m.saveEnabled = m.loadEnabled = m.jumpEnabled = m.command1006Enabled = m.titleEnabled = m.settingsEnabled = start;
      atRefresh = MenuState{};
      // No row expects -5, so a mode change that never refreshes the menu fails at the first
      // check.
      atRefresh.saveEnabled = -5;  // no refresh seen yet
      vm->modes.engineState = r.from;
      EnterMode(*vm, r.request);
      // Turns a -1 into the start value. Request 5 keeps save, so 1 is wanted from the all-enabled
      // start and 0 from the other, while its jump column wants 0 from both.
      auto want = [&](int v) { return v < 0 ? start : v; };
      const std::string what = "request " + std::to_string(r.request) + " from all " + std::to_string(start);
      EXPECT_EQ(atRefresh.saveEnabled, want(r.save)) << what;
      EXPECT_EQ(atRefresh.loadEnabled, want(r.load)) << what;
      EXPECT_EQ(atRefresh.jumpEnabled, want(r.jump)) << what;
      EXPECT_EQ(atRefresh.command1006Enabled, want(r.c1006)) << what;
      EXPECT_EQ(atRefresh.titleEnabled, want(r.title)) << what;
      EXPECT_EQ(atRefresh.settingsEnabled, want(r.settings)) << what;
    }
  }
}

}  // namespace
}  // namespace tavok::test
