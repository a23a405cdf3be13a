// The per-frame hook pass: which layer reacts, when its routines start and
// run, clicks and presses, keyboard selection, key shortcuts and the group
// rules of the modes.
#include "tests/ui_hooks/hook_fixture.h"

#include "graphics/display/display_hooks.h"

namespace tavok::testing {
namespace {

// Layer 10 covers 100..200 x 100..150, layer 20 above it 150..250 x 120..170
// (edges included). s1/s2 count the leave/over starts of layer 10, s3/s4 those
// of layer 20; a click redirects T7 to a label that stores 10 or 20 in s5.
constexpr const char* kTwoButtons = R"(
    lay.load 10, "box.mgr"
    lay.pos 10, 100, 100
    lay.visible 10, 1
    lay.load 20, "box.mgr"
    lay.pos 20, 150, 120
    lay.visible 20, 1
    hook.on 10, 0, leave10
    hook.on 10, 1, over10
    hook.on 10, 2, click10
    hook.on 20, 0, leave20
    hook.on 20, 1, over20
    hook.on 20, 2, click20
    end
leave10: assign s1 += 1
    end
over10: assign s2 += 1
    end
leave20: assign s3 += 1
    end
over20: assign s4 += 1
    end
click10: assign s5 = 10
    end
click20: assign s5 = 20
    end
)";

class HookPass : public HookFixture {};

TEST_F(HookPass, OnlyTheHigherOfTwoOverlappingLayersReacts) {
  Script(kTwoButtons);
  Pass(0, 0);  // both start outside: each runs its leave routine once
  ASSERT_EQ(Var(1), 1);
  ASSERT_EQ(Var(3), 1);

  // Three passes at the same spot tell a start on entry from a start per frame: s4 would be 3 if
  // the routine restarted each time.
  for (int i = 0; i < 3; ++i) Pass(160, 130);  // inside both
  EXPECT_EQ(Var(4), 1) << "layer 20's over routine starts once";
  EXPECT_EQ(Var(2), 0) << "layer 10 is passed over";
  EXPECT_EQ(Var(1), 1) << "and gets no leave routine either";

  // x = 110 lies left of layer 20's edge at 150 but within layer 10's 100..200, so one move both
  // leaves 20 and enters 10.
  Pass(110, 110);  // only inside layer 10 now
  EXPECT_EQ(Var(3), 2) << "layer 20 left";
  EXPECT_EQ(Var(2), 1) << "layer 10 entered";
  EXPECT_EQ(Hook(10).state, kHookOverRunning);
  EXPECT_EQ(Hook(20).state, kHookLeft);
}

TEST_F(HookPass, LeaveStartsOnceAndOverAgainOnReentry) {
  // Trace for layer 10: the first pass enters (s2 = 1), the second changes nothing, the first of
  // the four outside leaves (s1 = 1) and the other three add nothing, then the last pass enters
  // again (s2 = 2).
  Script(kTwoButtons);
  Pass(110, 110);
  Pass(110, 110);
  for (int i = 0; i < 4; ++i) Pass(500, 500);
  Pass(120, 120);
  EXPECT_EQ(Var(2), 2) << "over: on entry, and again on re-entry";
  EXPECT_EQ(Var(1), 1) << "leave: once for the one exit";
}

// The picture is 100 x 50 at (100, 100), and the test for being inside includes x + width and y +
// height. So (200, 150) still hits, while 201 across or 151 down is the first miss; the hit area
// is one pixel wider and taller than the picture.
TEST_F(HookPass, RightAndBottomEdgesAreInside) {
  struct Case {
    int x, y;
    bool over;
  };
  for (Case c : {Case{100, 100, true}, Case{200, 150, true}, Case{201, 150, false}, Case{200, 151, false},
                 Case{99, 120, false}}) {
    Script(R"(
    lay.load 10, "box.mgr"
    lay.pos 10, 100, 100
    lay.visible 10, 1
    hook.on 10, 1, over
    end
over: assign s2 += 1
    end
)");
    // The over routine adds to s2 instead of setting it, so every case has to start from zero or
    // an earlier hit could be counted again.
    ctx->script.sceneVars.fill(0);
    Pass(c.x, c.y);
    EXPECT_EQ(Var(2), c.over ? 1 : 0) << c.x << "," << c.y;
  }
}

TEST_F(HookPass, AClickRedirectsTheOwnerAndServesOnlyTheTopLayer) {
  Script(kTwoButtons);
  Pass(160, 130);
  // The pointer already hovers layer 20 from the pass before, so this call adds nothing but the
  // click edge.
  Pass(160, 130, true);
  ScriptThread& t7 = Scene();
  // The scene script had reached its end, so running = 1 can only come from the redirect. The pass
  // merely points T7 at the click label; the code there runs when RunThread is called below.
  ASSERT_EQ(t7.running, 1);
  EXPECT_EQ(ctx->input.leftDown, 0) << "the click is taken";
  EXPECT_EQ(Hook(20).state, kHookIdle);
  RunThread(*ctx, t7, 0);
  EXPECT_EQ(Var(5), 20);
  EXPECT_EQ(Var(2), 0) << "the lower layer neither clicked nor hovered";
}

TEST_F(HookPass, HeldButtonRedirectsThePressOwnerEveryFrame) {
  Script(R"(
    lay.load 10, "box.mgr"
    lay.pos 10, 0, 0
    lay.visible 10, 1
    hook.on 10, 4, pressed
    end
pressed: assign s1 += 1
    end
)");
  // Pass() is not used here because it reports the button as up whenever there is no press edge,
  // and this test needs a held button without one.
  InputRecord& in = ctx->input;
  for (int i = 0; i < 3; ++i) {
    in.x = in.y = 10;
    in.leftPress = 0;
    in.leftUp = 0;  // held down, the press was earlier
    RunHookPass(*ctx);
    // The routine runs to its end each time, so s1 reaches 3 only if every one of the three passes
    // redirects T7 anew.
    RunThread(*ctx, Scene(), 0);
  }
  EXPECT_EQ(Var(1), 3);
}

TEST_F(HookPass, ARoutineMayReplaceItsOwnLayersPicture) {
  WriteSolidPack("other.mgr", 10, 10, 0xFFFFFFFF);
  Script(R"(
    lay.load 10, "box.mgr"
    lay.visible 10, 1
    hook.on 10, 1, over
    hook.on 10, 0, leave
    end
over: lay.load 10, "other.mgr"
    assign s1 = 1
    end
leave: assign s2 += 1
    end
)");
  // Entering the layer starts the over routine, whose first command loads a new picture into the
  // same layer. That load clears the hook the routine is running for, so the assign after it is
  // never reached and s1 stays 0.
  Pass(5, 5);
  EXPECT_EQ(Var(1), 0) << "the routine stopped when its hook was cleared";
  EXPECT_EQ(Hook(10).enabled, 0);
  // Moving out would start the leave routine if the hook still had one.
  Pass(500, 500);
  EXPECT_EQ(Var(2), 0) << "a cleared hook has no routines";
}

TEST_F(HookPass, ATriggerRunsItsRoutineOnTheNextPassInsteadOfReacting) {
  Script(R"(
    lay.load 10, "box.mgr"
    lay.visible 10, 1
    hook.on 10, 3, triggered
    hook.on 10, 1, over
    hook.trigger 10, 1
    end
triggered: assign s1 += 1
    wait 0, 0
    assign s1 += 1
    end
over: assign s2 += 1
    end
)");
  EXPECT_EQ(Var(1), 0) << "nothing runs before the pass";
  // The pointer is inside the layer during these passes, so s2 staying 0 shows that the trigger
  // takes the place of the hover. The routine runs up to its wait in this pass and resumes after
  // it in the next.
  Pass(5, 5);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Hook(10).trigger, 0);
  EXPECT_EQ(Hook(10).state, kHookTriggered);
  Pass(5, 5);
  EXPECT_EQ(Var(1), 2) << "one turn a pass";
  EXPECT_EQ(Var(2), 0) << "a triggered hook is not hit-tested";

  HookRecord& h = Hook(10);
  // The pass had already set trigger back to 0, so it is the state that kept the layer out of
  // hit-testing; back at idle, the same pointer position counts as an entry.
  h.trigger = 0;
  h.state = kHookIdle;  // what hook.trigger 10, 0 does
  Pass(5, 5);
  EXPECT_EQ(Var(2), 1);
}

TEST_F(HookPass, KeyboardSelectionCountsItemsFromTheTopAndEnterClicksIt) {
  Script(kTwoButtons);
  // This pass counts the selectable items and leaves the pointer outside both layers, so a later
  // hover can only come from the selection.
  Pass(500, 500);
  EXPECT_EQ(ctx->input.selectionCount, 2);
  EXPECT_EQ(ctx->input.choiceCount, -1) << "not in game mode";

  InputRecord& in = ctx->input;
  in.selection = 2;  // the second item from the top: layer 10
  RunHookPass(*ctx);
  EXPECT_EQ(Var(2), 1) << "selected by key, away from the pointer";
  EXPECT_EQ(in.selection, 2) << "the selection stays while the item is hovered by it";

  // keyClick marks the press as coming from the keyboard. Without it a press does not count on a
  // selected item, as the mouse click test below shows.
  in.keyClick = 1;
  in.leftPress = 1;
  in.leftDown = 1;
  in.leftUp = 0;
  RunHookPass(*ctx);
  // A taken click ends the keyboard selection, unlike the hover above, which keeps it.
  EXPECT_EQ(in.selection, 0);
  EXPECT_EQ(in.leftUp, 1) << "Enter may click again once the hook took it";
  RunThread(*ctx, Scene(), 0);
  EXPECT_EQ(Var(5), 10);
}

TEST_F(HookPass, AMouseClickDoesNotCountOnTheKeyboardSelectedItem) {
  Script(kTwoButtons);
  InputRecord& in = ctx->input;
  // Items are numbered from 1 at the top, so 1 is layer 20. keyClick stays unset, which makes the
  // press below a mouse click at a point where no layer lies.
  in.selection = 1;  // layer 20
  in.x = in.y = 500;
  in.leftPress = in.leftDown = 1;
  in.leftUp = 0;
  RunHookPass(*ctx);
  EXPECT_EQ(Scene().running, 0) << "no redirect";
  EXPECT_EQ(Var(4), 1) << "the selected item is hovered instead";
}

// Which groups react in which mode: layer 10 is put into a group by the
// configuration, hovered, and its over routine counts.
TEST_F(HookPass, GroupRulesPerMode) {
  struct Case {
    const char* what;
    // An empty command leaves layer 10 in the main group; the others move just that layer, as a
    // range from 10 to 10.
    const char* groupCommand;
    int mode, screenActive, messageWindowShown, autoMode;
    bool reacts;
  };
  const Case cases[] = {
      {"main group in the title", "", kModeTitle, 0, 0, 0, true},
      {"main group in the system menu", "", kModeSystemMenu, 0, 0, 0, false},
      {"group 4 in the system menu", "cfg.group4 10, 10", kModeSystemMenu, 0, 0, 0, true},
      {"main group under a screen", "", kModeGame, 1, 1, 0, false},
      {"group 3 under a screen", "cfg.group3 10, 10", kModeGame, 1, 1, 0, true},
      {"group 2 with the window shown", "cfg.group2 10, 10", kModeGame, 0, 1, 0, true},
      {"group 2 with the window hidden", "cfg.group2 10, 10", kModeGame, 0, 0, 0, false},
      {"group 2 in auto mode", "cfg.group2 10, 10", kModeGame, 0, 1, 1, false},
      {"main group in auto mode", "", kModeGame, 0, 1, 1, true},
  };
  for (const Case& c : cases) {
    // A fresh context per case keeps group ranges, modes and script variables of one case out of
    // the next. SetUp also returns the engine to title mode, so the script itself is set up under
    // the same conditions each time.
    TearDown();
    SetUp();
    Script(std::string(c.groupCommand) + R"(
    lay.load 10, "box.mgr"
    lay.visible 10, 1
    hook.on 10, 1, over
    end
over: assign s1 += 1
    end
)");
    // The mode fields are set after the script has run, so they act on the hook pass alone and not
    // on the loading of the layer.
    ctx->modes.engineState = c.mode;
    ctx->modes.screenActive = c.screenActive;
    ctx->modes.autoMode = c.autoMode;
    ShowOverlayGroup(*ctx, 0, c.messageWindowShown);
    Pass(5, 5);
    EXPECT_EQ(Var(1), c.reacts ? 1 : 0) << c.what;
  }
}

TEST_F(HookPass, GameModeCountsMainGroupLayersAsChoices) {
  Script(R"(
    cfg.group2 30, 30
    lay.load 10, "box.mgr"
    lay.visible 10, 1
    lay.load 20, "box.mgr"
    lay.visible 20, 1
    lay.load 30, "box.mgr"
    lay.visible 30, 1
    hook.on 10, 1, over
    hook.on 20, 1, over
    hook.on 30, 1, over
    end
over: end
)");
  ctx->modes.engineState = kModeGame;
  ShowOverlayGroup(*ctx, 0, 1);
  Pass(500, 500);
  // Three hooked layers are visible, but layer 30 belongs to group 2, so both counts come to 2.
  // Outside game mode choiceCount would be -1.
  EXPECT_EQ(ctx->input.choiceCount, 2);
  EXPECT_EQ(ctx->input.selectionCount, 2) << "a group 2 layer is no selectable item in game mode";
}

TEST_F(HookPass, KeysClickTheAutoSkipAndVoiceButtons) {
  Script(R"(
    lay.load 40, "box.mgr"
    lay.pos 40, 300, 300
    lay.visible 40, 1
    hook.role 40, 2
    hook.on 40, 2, autoClicked
    lay.load 41, "box.mgr"
    lay.pos 41, 300, 400
    lay.visible 41, 1
    hook.role 41, 5
    hook.on 41, 2, voiceClicked
    end
autoClicked: assign s1 = 1
    end
voiceClicked: assign s2 = 1
    end
)");
  ctx->modes.engineState = kModeGame;
  // Skip mode is switched on so that the A key has something to end.
  ctx->modes.skipMode = 1;
  Hook(41).trigger = 0;
  InputRecord& in = ctx->input;
  // The pointer starts away from both buttons, so a click on either can only come from its key.
  in.x = in.y = 0;
  in.autoKey = 1;
  RunHookPass(*ctx);
  EXPECT_EQ(ctx->modes.skipMode, 0) << "A ends skip mode";
  EXPECT_EQ(in.autoKey, 0);
  // The pass moves the recorded pointer to the button's position, here x = 300 from lay.pos, and
  // hands it a click there.
  EXPECT_EQ(in.x, 300) << "the click lands on the button";
  RunThread(*ctx, Scene(), 0);
  EXPECT_EQ(Var(1), 1);

  in.voiceKey = 1;
  // The press from the A key's click is cleared, so the second click has to be produced by the
  // voice key.
  in.leftPress = 0;
  RunHookPass(*ctx);
  EXPECT_EQ(in.voiceKey, 0);
  RunThread(*ctx, Scene(), 0);
  EXPECT_EQ(Var(2), 1);
}

TEST_F(HookPass, CtrlClicksTheSkipButtonOnceAndPassesOverTheLayersAboveIt) {
  Script(R"(
    lay.load 50, "box.mgr"
    lay.visible 50, 1
    hook.role 50, 3
    hook.on 50, 2, skipClicked
    lay.load 60, "box.mgr"
    lay.visible 60, 1
    hook.on 60, 1, over60
    end
skipClicked: assign s1 += 1
    end
over60: assign s2 += 1
    end
)");
  ctx->modes.engineState = kModeGame;
  ctx->modes.autoMode = 1;
  // Script() left the scene thread stopped at its end, so the test marks it as running by hand.
  Scene().running = 1;  // the scene runs
  InputRecord& in = ctx->input;
  // Both layers contain this point and layer 60 is the upper one, so it would normally take the
  // hover and count in s2.
  in.x = in.y = 5;
  in.ctrlKey = 1;
  RunHookPass(*ctx);
  EXPECT_EQ(ctx->modes.ctrlSkip, 1);
  EXPECT_EQ(ctx->modes.autoMode, 0) << "Ctrl ends auto mode";
  EXPECT_EQ(in.ctrlKey, 1) << "Ctrl is not consumed";
  EXPECT_EQ(Var(2), 0) << "the layer above the skip button is passed over";
  // The thread is not run here; the cursor standing at label 1, skipClicked, is enough to show the
  // redirect.
  EXPECT_EQ(Scene().cursor, LabelOffset(1));
}

// Roles name layer 1 until a script sets them: without a hook there, Ctrl
// and A find no button and are left to the reading modes.
TEST_F(HookPass, KeysFindNoButtonWhereTheRoleHasNoHook) {
  Script(R"(
    lay.load 60, "box.mgr"
    lay.visible 60, 1
    hook.on 60, 1, over60
    end
over60: assign s1 += 1
    end
)");
  ctx->modes.engineState = kModeGame;
  Scene().running = 1;
  InputRecord& in = ctx->input;
  in.x = in.y = 5;
  // Both keys are set at once. With no hook to click, neither has an effect in the pass, and the
  // layer under the pointer is hovered as usual, in contrast to the test above, where a skip
  // button exists.
  in.ctrlKey = 1;
  in.autoKey = 1;
  RunHookPass(*ctx);
  EXPECT_EQ(ctx->modes.ctrlSkip, 0);
  EXPECT_EQ(in.autoKey, 1) << "not consumed";
  EXPECT_EQ(Var(1), 1) << "layers above layer 1 still react while Ctrl is held";
}

}  // namespace
}  // namespace tavok::testing
