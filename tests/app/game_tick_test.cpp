// Tick rules that need running script threads: the end of the scene script,
// click waits with and without skipping, and the right-click rules of modes 3
// and 8.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/frame_pacer.h"
#include "app/tick.h"
#include "app/app_state.h"
#include "engine/engine_context.h"
#include "platform/headless/headless_platform.h"
#include "script/asm/assembler.h"
#include "script/hooks/hook_registry.h"
#include "script/loader.h"
#include "ui/hooks/hook_wiring.h"

namespace tavok {
namespace {

// Runs Tick() on a headless platform whose virtual clock starts with the fixture. The context only
// points at the fixture's platform and app, so a test that replaces ctx has to call SetUp() again
// before its next tick.
struct GameTick : ::testing::Test {
  HeadlessPlatform platform{std::make_unique<VirtualClock>()};
  std::unique_ptr<EngineContext> ctx = std::make_unique<EngineContext>();
  AppState app;

  // Tests that loop over cases call this by hand after making a new context. It resets app but not
  // platform, so held buttons, keys and the clock carry over from case to case.
  void SetUp() override {
    app = AppState{};
    ctx->platform = &platform;
    ctx->app = &app;
    ctx->modes.windowActive = 1;
    SetFramePeriod(ctx->app->framePacer, 30);
    // alarm() replaces a pending alarm, so a repeated SetUp() starts a new 20 seconds for its
    // case.
    alarm(20);  // a tick that never returns fails the test instead of hanging it
  }
  // Cancels the pending alarm, which would otherwise go off during a later test.
  void TearDown() override { alarm(0); }
  // Assembles the source and loads the bytes into the numbered thread. A failed ASSERT leaves just
  // this helper, so the calling test still runs on. The error list is checked for being empty
  // before its first entry is printed.
  void Load(int thread, const std::string& source) {
    scriptasm::AsmResult r = scriptasm::Assemble(source, "test.s");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
    ASSERT_TRUE(LoadScriptFromMemory(*ctx, r.bytes, Thread(ctx->script, thread)));
  }
  // A press counts only after a poll has seen the button up, so a click costs two ticks: one up,
  // one down. The final release reaches the engine with the caller's next tick.
  void Click() {
    platform.SetButton(MouseButton::Left, false);
    Tick(*ctx);
    platform.SetButton(MouseButton::Left, true);
    Tick(*ctx);
    platform.SetButton(MouseButton::Left, false);
  }
};

// The three cases show that skipping is marked for resumption only when skipAfterChoice is 1 and
// ctrlSkip is 0. The second and third case each change one of the two, and the mark stays 0.
TEST_F(GameTick, SceneEndStopsSkipAndAutoAndClearsTheInput) {
  struct Case {
    int ctrlSkip, skipAfterChoice, resume;
  };
  for (Case c : {Case{0, 1, 1}, Case{1, 1, 0}, Case{0, 0, 0}}) {
    // A new context for each case keeps flags set by the previous one from passing the checks by
    // accident.
    ctx = std::make_unique<EngineContext>();
    SetUp();
    ctx->modes.engineState = kModeGame;
    // The script is a single end, so the scene is over within the one tick below.
    Load(kSceneThread, "    end\n");
    ctx->modes.skipMode = 1;
    ctx->modes.ctrlSkip = c.ctrlSkip;
    ctx->systemData.skipAfterChoice = c.skipAfterChoice;
    ctx->modes.autoMode = 1;
    ctx->modes.fastForward = 1;
    ctx->input.rightPress = 1;
    // The end of the scene script does not end the program: Tick still returns 1, where quit mode
    // gives 0.
    EXPECT_EQ(Tick(*ctx), 1);
    EXPECT_EQ(Thread(ctx->script, kSceneThread).running, 0);
    EXPECT_EQ(ctx->modes.skipMode, 0);
    EXPECT_EQ(ctx->modes.ctrlSkip, 0);
    EXPECT_EQ(ctx->modes.autoMode, 0);
    EXPECT_EQ(ctx->modes.fastForward, 0);
    EXPECT_EQ(ctx->modes.resumeSkipAfterScene, c.resume) << "ctrlSkip " << c.ctrlSkip;
    EXPECT_EQ(ctx->input.rightPress, 0);
  }
}

// The scene's end and the end of skip or auto mode by a click: the auto and
// skip buttons lose trigger and state, every other hook its state only.
TEST_F(GameTick, SceneEndAndSkipOrAutoEndResetTheHooks) {
  // The loop streams these values into the failure messages, so a failure shows 0, 1 or 2 in this
  // order.
  enum What { kSceneEnds, kClickEndsSkip, kClickEndsAuto };
  for (What what : {kSceneEnds, kClickEndsSkip, kClickEndsAuto}) {
    ctx = std::make_unique<EngineContext>();
    SetUp();
    InstallEventHooks(*ctx);  // the reading modes clear their buttons through it
    ctx->modes.engineState = kModeGame;
    Load(kSceneThread, "    end\n");
    if (what != kSceneEnds) Thread(ctx->script, kSceneThread).running = 0;  // no scene end this time
    HookState& h = ctx->hooks;
    h.roles[2] = 40;  // the auto button is layer 41, the skip button layer 42
    h.roles[3] = 41;
    // Roles hold record indexes, one below the layer number: role value 40 is layer 41. Record 99
    // is given no role here and stands for the other hooks.
    for (int j : {40, 41, 99}) {
      h.records[size_t(j)].enabled = h.records[size_t(j)].trigger = 1;
      h.records[size_t(j)].state = kHookTriggered;
    }
    // Both modes are on when the scene ends, so both buttons have to be cleared. In the click
    // cases a single mode is on, and the other button must keep its trigger.
    ctx->modes.skipMode = what != kClickEndsAuto;
    ctx->modes.autoMode = what != kClickEndsSkip;
    if (what != kSceneEnds) ctx->input.leftDown = 1;
    platform.SetButton(MouseButton::Left, what != kSceneEnds);
    Tick(*ctx);
    const bool autoCleared = what != kClickEndsSkip, skipCleared = what != kClickEndsAuto;
    EXPECT_EQ(h.records[40].trigger, autoCleared ? 0 : 1) << what;
    EXPECT_EQ(h.records[41].trigger, skipCleared ? 0 : 1) << what;
    EXPECT_EQ(h.records[99].trigger, 1) << what << ": another hook's trigger stays";
    const bool allStates = what != kClickEndsAuto;  // auto's end leaves the others' states
    EXPECT_EQ(h.records[99].state, allStates ? kHookIdle : kHookTriggered) << what;
  }
}

// One tick has to pass both click waits and reach the end. The assignment between them proves that
// the script really ran and did not just stop: s1 is stored in sceneVars[0].
TEST_F(GameTick, SkippingRunsThroughAClickWaitWithinTheFrame) {
  ctx->modes.engineState = kModeGame;
  Load(kSceneThread, "    wait.click\n    assign s1 = 5\n    wait.click\n    end\n");
  ctx->modes.skipMode = 1;
  ASSERT_EQ(Tick(*ctx), 1);
  EXPECT_EQ(Thread(ctx->script, kSceneThread).running, 0);
  EXPECT_EQ(ctx->script.sceneVars[0], 5);
}

// Five more ticks without a click must leave the thread waiting. The click clears waitClick, and
// one further tick is allowed for the thread to reach its end.
TEST_F(GameTick, WithoutSkippingOnlyAClickEndsAClickWait) {
  ctx->modes.engineState = kModeGame;
  Load(kSceneThread, "    wait.click\n    end\n");
  ScriptThread& t7 = Thread(ctx->script, kSceneThread);
  Tick(*ctx);
  ASSERT_EQ(t7.waitClick, 1);
  for (int i = 0; i < 5; ++i) Tick(*ctx);
  EXPECT_EQ(t7.waitClick, 1);
  EXPECT_EQ(t7.running, 1);
  Click();
  EXPECT_EQ(t7.waitClick, 0);
  Tick(*ctx);
  EXPECT_EQ(t7.running, 0);
}

// Closing goes to returnState, and it takes a real press: held from the start, the button does
// nothing until a tick has seen it released. The press is consumed so that it is not still pending
// once game mode is back.
TEST_F(GameTick, RightClickClosesTheSystemMenuScript) {
  ctx->modes.engineState = kModeSystemMenu;
  ctx->modes.returnState = kModeGame;
  ctx->modes.stopSkipRequest = 1;
  platform.SetButton(MouseButton::Right, true);
  Tick(*ctx);  // first poll: the button was never seen up
  EXPECT_EQ(ctx->modes.engineState, kModeSystemMenu);
  platform.SetButton(MouseButton::Right, false);
  Tick(*ctx);
  platform.SetButton(MouseButton::Right, true);
  Tick(*ctx);
  EXPECT_EQ(ctx->modes.engineState, kModeGame);
  EXPECT_EQ(ctx->input.rightPress, 0) << "consumed";
  EXPECT_EQ(ctx->modes.stopSkipRequest, 0);
}

// The first tick runs T9 to its first end and also polls the button as up, so the later press
// counts. Label numbers start at 1, so label 3 is found in labels[2]. The request is reset to 0
// once it has been used.
TEST_F(GameTick, RightClickInModeEightStartsT9AtItsLabel) {
  ctx->modes.engineState = kModeScript8;
  Load(9, ".label there 3\n    end\n    nop\nthere:\n    end\n");
  ScriptThread& t9 = Thread(ctx->script, 9);
  Tick(*ctx);
  ASSERT_EQ(t9.running, 0);
  ctx->script.rightClickLabel = 3;
  uint32_t pacedBefore = platform.clock().TimeMs();
  platform.SetButton(MouseButton::Right, true);
  Tick(*ctx);
  EXPECT_EQ(t9.running, 1);
  EXPECT_EQ(t9.cursor, t9.labels[2]);
  EXPECT_EQ(ctx->script.rightClickLabel, 0);
  EXPECT_EQ(platform.clock().TimeMs(), pacedBefore) << "the frame ends without its wait";
}


TEST_F(GameTick, RightClickMiddleClickAndCOpenTheGameMenu) {
  // Key::Count stands for no key in a case.
  struct Case {
    const char* what;
    int rightFunction, middleFunction;
    bool right, middle;
    Key key;
    bool opens;
  };
  // A function value of 0 lets that button open the menu. The right button with 1 and the middle
  // button with 2 do something else, and C opens the menu even with both values at 1.
  const Case cases[] = {
      {"right click", 0, 0, true, false, Key::Count, true},
      {"right click hiding the window", 1, 0, true, false, Key::Count, false},
      {"middle click", 1, 0, false, true, Key::Count, true},
      {"middle click skipping", 0, 2, false, true, Key::Count, false},
      {"C", 1, 1, false, false, Key::C, true},
  };
  for (const Case& c : cases) {
    ctx = std::make_unique<EngineContext>();
    SetUp();
    ctx->modes.engineState = kModeGame;
    // The long wait keeps the scene script running; its end would clear the input this test
    // depends on.
    Load(kSceneThread, "    wait 10000, 0\n    end\n");
    ctx->ui.systemMenuEntries[0] = 4;  // routine 0 is configured
    ctx->systemData.rightClickFunction = c.rightFunction;
    ctx->systemData.middleClickFunction = c.middleFunction;
    Tick(*ctx);  // the first poll sees everything up
    platform.SetButton(MouseButton::Right, c.right);
    platform.SetButton(MouseButton::Middle, c.middle);
    if (c.key != Key::Count) platform.SetKey(c.key, true);
    Tick(*ctx);
    EXPECT_EQ(ctx->modes.engineState, c.opens ? kModeSystemMenu : kModeGame) << c.what;
    if (c.opens) {
      EXPECT_EQ(ctx->modes.returnState, kModeGame) << c.what;
      EXPECT_EQ(ctx->ui.openMenuRoutine, 0) << c.what;
      // Opening a routine puts thread 3 at the routine's entry, here the 4 stored above.
      EXPECT_EQ(Thread(ctx->script, 3).cursor, 4u) << c.what;
    }
    // The platform outlives the case, so everything is released for the next case's first poll to
    // see it up.
    platform.SetButton(MouseButton::Right, false);
    platform.SetButton(MouseButton::Middle, false);
    if (c.key != Key::Count) platform.SetKey(c.key, false);
  }
}

// Shift needs the same up-then-down pair of ticks as the buttons. It opens routine 5, whose entry
// is set beforehand.
TEST_F(GameTick, ShiftOpensTheJumpToUnreadRoutine) {
  ctx->modes.engineState = kModeGame;
  Load(kSceneThread, "    wait 10000, 0\n    end\n");
  ctx->ui.systemMenuEntries[5] = 8;
  Tick(*ctx);
  platform.SetKey(Key::Shift, true);
  Tick(*ctx);
  EXPECT_EQ(ctx->modes.engineState, kModeSystemMenu);
  EXPECT_EQ(ctx->ui.openMenuRoutine, 5);
  EXPECT_EQ(ctx->input.shiftKey, 0) << "consumed";
}

}  // namespace
}  // namespace tavok
