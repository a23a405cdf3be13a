// Scene transitions through their command and the frame's display update,
// seen on the effect sprites and on the screen.
#include <set>

#include "graphics/display/display_setup.h"
#include "tests/graphics_display/transition_fixture.h"

namespace tavok::testing {
namespace {

using Transitions = TransitionFixture;

// Drives transitions from command to last frame and checks the sprites, the work surfaces and the
// screen. PrepareScenes leaves the old picture shown and the new one pending, Transition records a
// request, and each Tick updates and presents one frame. The first step applies the pending load,
// keeps pictures of both scenes in work surfaces 0 and 1, and hides the live layers under
// filterSprite. A transition of n frames takes n + 1 Ticks, the last of which hides the pictures
// and shows the live scene again.
LayerCommand Pos(int32_t layer, int32_t x, int32_t y) { return std::move(LayerCommand(1).N(layer).N(x).N(y)); }

// With no steps to draw, the first Tick is already the end: the pending load is applied and the
// live scene shown in one update. The thread is still marked as waiting, with 0 frames to go.
TEST_F(Transitions, ZeroFramesShowTheNewSceneInTheSameFrame) {
  PrepareScenes();
  EXPECT_EQ(window.At(400, 300), kOld);
  ctx->display.shownPictureCount = 7;
  Transition(0, 0);
  EXPECT_EQ(Scene().waiting, 1);
  EXPECT_EQ(Scene().waitFrames, 0);
  EXPECT_EQ(ctx->modes.transitionActive, 1);
  Tick();
  EXPECT_EQ(ctx->modes.transitionActive, 0);
  EXPECT_EQ(window.At(400, 300), kNew);
  EXPECT_EQ(ctx->display.shownPictureCount, 0);
  EXPECT_TRUE(ctx->display.filterSprite->Visible());
  EXPECT_FALSE(Old()->Visible());
  EXPECT_FALSE(New()->Visible());
}

TEST_F(Transitions, CrossfadeOpacitiesFollowTheStepsAndTheOldPictureGoesOnTheEleventh) {
  PrepareScenes();
  Transition(0, 10);
  EXPECT_EQ(Scene().waitFrames, 10);
  // The opacity is 255 * (10 - step) / 10 rounded down, so step 1 gives 229 and step 5 gives 127.
  const uint32_t expected[10] = {229, 204, 178, 153, 127, 102, 76, 51, 25, 0};
  for (int step = 0; step < 10; ++step) {
    Tick();
    SCOPED_TRACE(step + 1);
    EXPECT_EQ(Record().counter, step + 1);
    EXPECT_TRUE(Old()->Visible());
    EXPECT_EQ(Old()->GetBlt().flags, kNxBltOpacity);
    EXPECT_EQ(Old()->GetBlt().opacity, expected[step]);
    // The fading picture has to lie above the new one, which shows through it as the opacity
    // falls.
    EXPECT_GT(Old()->Z(), New()->Z());
    EXPECT_FALSE(ctx->display.filterSprite->Visible());
  }
  // Half way the screen is a mix of both; at the last step only the new one.
  EXPECT_EQ(window.At(0, 0), kNew);
  Tick();
  EXPECT_EQ(ctx->modes.transitionActive, 0);
  EXPECT_FALSE(Old()->Visible());
  EXPECT_EQ(window.At(799, 599), kNew);
}

TEST_F(Transitions, TheMiddleOfACrossfadeMixesBothPictures) {
  PrepareScenes();
  Transition(0, 2);
  Tick();  // opacity 127 of red over blue
  uint32_t mid = window.At(400, 300);
  // Red keeps about 127 of 255 and blue gets the remaining 128; the tolerance of 1 leaves room for
  // rounding in the blend.
  EXPECT_NEAR(int((mid >> 16) & 0xFF), 127, 1);
  EXPECT_NEAR(int(mid & 0xFF), 128, 1);
  EXPECT_EQ(mid >> 24, 0xFFu);
}

// A missing rule file turns the recorded kind into 0 at the first step, and the rule surface is
// still an 8-bit one of screen width. Opacity 191 is 255 * 3 / 4 rounded down, the first crossfade
// step of four.
TEST_F(Transitions, RuleKindsWithoutARulePictureCrossfade) {
  for (int kind : {2, 46}) {
    SCOPED_TRACE(kind);
    PrepareScenes();
    Transition(kind, 4, "missing.mgr");
    Tick();
    EXPECT_EQ(Record().kind, 0);
    EXPECT_EQ(Old()->GetBlt().flags, kNxBltOpacity);
    EXPECT_EQ(Old()->GetBlt().opacity, 191u);
    ASSERT_NE(ctx->display.ruleSurface, nullptr);
    EXPECT_EQ(ctx->display.ruleSurface->GetBitCount(), 8);
    EXPECT_EQ(ctx->display.ruleSurface->GetWidth(), 800);
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_EQ(ctx->modes.transitionActive, 0);
  }
}

// The rule has to be an 8-bit picture. One in full colour is treated like a missing file and the
// kind becomes 0.
TEST_F(Transitions, AFullColourRulePictureIsRefusedAndCrossfades) {
  WriteSolidPack("colour_rule.mgr", 800, 600, 0xFF808080);
  PrepareScenes();
  Transition(46, 4, "colour_rule.mgr");
  Tick();
  EXPECT_EQ(Record().kind, 0);
}

TEST_F(Transitions, ARuleWipeHidesTheOldPictureWhereTheRuleIsBrightFirst) {
  // Left half bright, right half dark: the left half turns first.
  WriteFile("rule.mgr", Pack({GreyBitmap(800, 600, [](int x, int) { return uint8_t(x < 400 ? 255 : 0); })}));
  PrepareScenes();
  Transition(46, 4, "rule.mgr");
  Tick();
  Tick();  // phase 128
  EXPECT_EQ(Record().kind, 46);
  EXPECT_EQ(Old()->GetBlt().flags, kNxBltRule);
  // The blit's colour field carries the phase. Rule value 255 lies above 128, so the new picture
  // shows there, while value 0 lies below it and keeps the old one.
  EXPECT_EQ(Old()->GetBlt().colour, 128u);
  EXPECT_EQ(window.At(100, 300), kNew);
  EXPECT_EQ(window.At(700, 300), kOld);
  Tick();
  Tick();  // phase 0: the old picture is not drawn at all
  EXPECT_EQ(window.At(700, 300), kNew);
}

// The kind stays 46 and the old sprite stays visible, yet it draws nothing, neither inside the 100
// x 100 area of the rule nor outside it.
TEST_F(Transitions, ARulePictureSmallerThanTheScreenShowsTheNewPictureAtOnce) {
  WriteFile("small.mgr", Pack({GreyBitmap(100, 100, [](int, int) { return uint8_t(128); })}));
  PrepareScenes();
  Transition(46, 4, "small.mgr");
  Tick();
  EXPECT_EQ(Record().kind, 46);
  EXPECT_TRUE(Old()->Visible());
  EXPECT_EQ(window.At(50, 50), kNew);
  EXPECT_EQ(window.At(700, 500), kNew);
}

TEST_F(Transitions, AProceduralWipeAfterASmallRulePictureDrawsIntoAScreenSizedRule) {
  WriteFile("small.mgr", Pack({GreyBitmap(100, 100, [](int, int) { return uint8_t(128); })}));
  PrepareScenes();
  Transition(46, 1, "small.mgr");
  Tick();
  Tick();
  // The small rule surface outlives its transition, so the next wipe finds it at the wrong size.
  EXPECT_EQ(ctx->display.ruleSurface->GetWidth(), 100);
  // The packs are swapped: from here on the scene going out is kNew and the one coming in is kOld.
  PrepareScenes("new.mgr", "old.mgr");
  Transition(3, 40);
  Tick();
  ASSERT_EQ(ctx->display.ruleSurface->GetWidth(), 800);
  // In this drawn rule 0 marks the pixels that already show the incoming scene and 255 those that
  // still show the outgoing one.
  EXPECT_EQ(*ctx->display.ruleSurface->Pixel8(0, 0), 0);
  EXPECT_EQ(*ctx->display.ruleSurface->Pixel8(0, 1), 255);
  EXPECT_EQ(window.At(5, 0), kOld);  // the new scene shows through row 0 of each band
  EXPECT_EQ(window.At(5, 41), kNew);
}

// What a keepText byte should lead to: whether the window is still shown, and how often the
// message text is cleared.
struct KeepTextCase {
  uint8_t keepText;
  bool windowAfter;
  int clears;
};

class TransitionKeepText : public TransitionFixture, public ::testing::WithParamInterface<KeepTextCase> {};

// Kept at namespace scope so that the hook's lambda can count without a capture.
int g_messageClears = 0;

TEST_P(TransitionKeepText, DecidesWhetherTheMessageWindowStays) {
  const KeepTextCase& c = GetParam();
  g_messageClears = 0;
  ctx->services.text.clearMessageText = [](EngineContext&) { ++g_messageClears; };
  PrepareScenes();
  ctx->display.overlayGroups[0]->Show(1);
  Fx(std::move(LayerCommand(0).N(0).S("").N(3 * 33).B(c.keepText)));
  // The text is cleared by the command itself, before the first step is drawn.
  EXPECT_EQ(g_messageClears, c.clears);
  for (int i = 0; i < 3; ++i) {
    Tick();
    EXPECT_EQ(ctx->display.overlayGroups[0]->Visible() != 0, c.windowAfter);
  }
  Tick();
  EXPECT_EQ(ctx->modes.transitionActive, 0);
  EXPECT_EQ(ctx->display.overlayGroups[0]->Visible() != 0, c.windowAfter);  // not shown again by the end
}

INSTANTIATE_TEST_SUITE_P(Both, TransitionKeepText,
                         ::testing::Values(KeepTextCase{0, false, 1}, KeepTextCase{1, true, 0}));

TEST_F(Transitions, OverlayLayersMoveWhileMainGroupChangesWaitForTheEnd) {
  WriteSolidPack("dot.mgr", 10, 10, 0xFF00FF00);
  // Layers 200 to 210 now belong to an overlay group, so layer 205 stays live during the
  // transition, while layer 2 remains in the main group and is held back.
  ASSERT_EQ(SetGroupRange(*ctx, 2, 200, 210), 1);
  ctx->display.overlayGroups[0]->Show(1);
  Run(LayerCommand(0).N(205).S("dot.mgr"));
  Run(LayerCommand(0).N(2).S("dot.mgr"));
  PrepareScenes();
  Transition(0, 4);
  Tick();
  Run(Pos(205, 300, 300));
  Run(Pos(2, 500, 500));
  Tick();
  EXPECT_EQ(Layer(205).sprite->PositionX(), 300);
  EXPECT_EQ(window.At(305, 305), 0xFF00FF00u);  // above the pictures
  EXPECT_EQ(Layer(2).sprite->PositionX(), 0);
  Tick();
  Tick();
  Tick();  // the end
  EXPECT_EQ(ctx->modes.transitionActive, 0);
  EXPECT_EQ(Layer(2).sprite->PositionX(), 500);  // the same frame's update applies it
  EXPECT_EQ(window.At(505, 505), 0xFF00FF00u);
}

// Cancelling in the middle must show the live scene at the next Tick, whichever way the kind
// places or alters its pictures.
TEST_F(Transitions, CancelShowsTheLiveSceneAndKeepsTheShownPictureCount) {
  for (int kind : {0, 3, 22, 28, 34}) {
    SCOPED_TRACE(kind);
    PrepareScenes();
    const uint32_t fresh = kNew;
    Transition(kind, 20);
    Tick();
    Tick();
    // Set after the command and two steps, so the 4 survives only if neither the cancel nor the
    // following update resets the count.
    ctx->display.shownPictureCount = 4;
    CancelTransition(*ctx);
    Tick();
    EXPECT_EQ(ctx->modes.transitionActive, 0);
    EXPECT_EQ(ctx->display.shownPictureCount, 4);
    EXPECT_EQ(window.At(1, 1), fresh);
    EXPECT_EQ(window.At(798, 598), fresh);
  }
}

TEST_F(Transitions, ClearingTheFlagMidWayShowsTheLiveScene) {
  // Skipping clears the running flag without cancelling: the scene must not
  // stay hidden behind the pictures.
  for (bool effect : {false, true}) {
    SCOPED_TRACE(effect);
    PrepareScenes();
    if (effect) Effect(4, 10);
    else Transition(37, 10);
    Tick();
    Tick();
    // The live scene must really be hidden at this point, or the checks after the flag is cleared
    // would prove nothing.
    ASSERT_FALSE(ctx->display.filterSprite->Visible());
    ctx->modes.transitionActive = 0;
    Tick();
    EXPECT_TRUE(ctx->display.filterSprite->Visible());
    EXPECT_FALSE(Old()->Visible());
    EXPECT_FALSE(New()->Visible());
    EXPECT_EQ(window.At(400, 300), kNew);
  }
}

// At step 2 of 10 the incoming picture of kind 33 starts at x = 800 * 0.8 = 640. Left visible it
// would cover the point at x = 700, so both sides of that edge are checked for the effect's red.
TEST_F(Transitions, AnEffectDuringATransitionHidesItsNewPicture) {
  PrepareScenes();
  Transition(33, 10);
  Tick();
  Tick();
  Effect(4, 3);
  Tick();
  EXPECT_FALSE(New()->Visible());
  EXPECT_EQ(window.At(100, 300), 0xFFFF0000u);
  EXPECT_EQ(window.At(700, 300), 0xFFFF0000u);
}

TEST_F(Transitions, AFailedLayerUpdateRetriesTheWholeSetUp) {
  WriteSolidPack("two.mgr", 800, 600, kNew);
  PrepareScenes();
  Run(LayerCommand(13).N(1).N(5));  // cell 5 of a one-cell pack cannot be decoded
  Transition(0, 3);
  // A layer that cannot be updated makes the first step fail before anything is switched: the
  // counter stays 0 and the live scene stays visible. Once the layer has a valid cell, the next
  // Tick performs the whole set-up as step 1.
  EXPECT_EQ(UpdateDisplay(*ctx), 0);
  EXPECT_EQ(StepTransition(*ctx), 0);
  EXPECT_EQ(Record().counter, 0);
  EXPECT_TRUE(ctx->display.filterSprite->Visible());
  Run(LayerCommand(13).N(1).N(1));
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Record().counter, 1);
  EXPECT_FALSE(ctx->display.filterSprite->Visible());
}

TEST_F(Transitions, ANewRequestDuringATransitionStartsFromTheLiveScene) {
  PrepareScenes();
  Transition(33, 6);
  Tick();
  Tick();
  Run(LayerCommand(0).N(1).S("old.mgr"));
  Transition(0, 2);
  Tick();
  // The old picture is the interrupted transition's new scene, not its frames.
  EXPECT_EQ(*ctx->display.workSurfaces[0]->Pixel32(0, 0), kNew);
  EXPECT_EQ(*ctx->display.workSurfaces[1]->Pixel32(0, 0), kOld);
  // The interrupted slide had moved its new picture, to about x = 533 after 2 of 6 steps. The
  // crossfade needs both pictures back at 0.
  EXPECT_EQ(Old()->PositionX(), 0);
  EXPECT_EQ(New()->PositionX(), 0);
}

// Kinds 30 to 33 slide the new picture over a resting old one. Kinds 34 to 37 move both together,
// edge to edge: in kind 34 the old one is at y = 600 * 0.25 = 150 and the new one at 150 - 600 =
// -450. Kinds 44 and 45 move the old picture away from a new one at rest below it.
TEST_F(Transitions, SlidesPushesAndZoomsPlaceThePictures) {
  struct Case {
    int kind;
    int oldX, oldY, newX, newY;
    bool newOnTop;
  };
  // Step 1 of 4: t = 0.25.
  const Case cases[] = {
      {30, 0, 0, 0, -450, true},  {31, 0, 0, 0, 450, true},  {32, 0, 0, -600, 0, true},
      {33, 0, 0, 600, 0, true},   {34, 0, 150, 0, -450, false}, {35, 0, -150, 0, 450, false},
      {36, 200, 0, -600, 0, false}, {37, -200, 0, 600, 0, false}, {40, 0, 0, -600, 0, true},
      {44, 200, 0, 0, 0, false},  {45, -200, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PrepareScenes();
    Transition(c.kind, 4);
    Tick();
    EXPECT_EQ(Old()->PositionX(), c.oldX);
    EXPECT_EQ(Old()->PositionY(), c.oldY);
    EXPECT_EQ(New()->PositionX(), c.newX);
    EXPECT_EQ(New()->PositionY(), c.newY);
    EXPECT_EQ(New()->Z() > Old()->Z(), c.newOnTop);
    // These are steps 2 to 4 and the end, so the next kind starts with no transition running.
    for (int i = 0; i < 4; ++i) Tick();
  }
}

TEST_F(Transitions, MosaicsOfLongTransitionsSkipTheStepsWithNoPicture) {
  PrepareScenes();
  Transition(25, 300);  // the first steps give a 0-pixel-wide picture
  Tick();
  // A step without a picture still counts; otherwise the transition would outlast the wait of its
  // thread.
  EXPECT_EQ(Record().counter, 1);
  EXPECT_EQ(*ctx->display.workSurfaces[1]->Pixel32(10, 10), kNew);
  // A running transition holds back changes to layer 1, so it has to be cancelled before
  // PrepareScenes can put up the next pair.
  CancelTransition(*ctx);
  PrepareScenes("new.mgr", "old.mgr");
  Transition(26, 300);
  for (int i = 0; i < 300; ++i) Tick();
  EXPECT_EQ(Record().counter, 300);
  Tick();
  EXPECT_EQ(ctx->modes.transitionActive, 0);
}

TEST_F(Transitions, RowJitterShiftsEveryRowWithinItsRange) {
  PrepareScenes();
  Transition(28, 4);
  Tick();
  Tick();
  const CNxSurface& jittered = *ctx->display.workSurfaces[0];
  // The untouched copy of the old picture gets pixels that say their column,
  // so that the next step's shift of every row can be read back.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) *ctx->display.workSurfaces[2]->Pixel32(x, y) = 0xFF000000u | uint32_t(x);
  // Each step shifts the rows of the untouched copy in surface 2, not those already shifted in
  // surface 0, so the offsets do not add up from step to step.
  Tick();  // t = 0.75: a = 15
  std::set<int> shifts;
  for (int y = 0; y < 600; ++y) {
    // A row moved right by 6 has the pixel of column 394 at x = 400, which gives a shift of 6. A
    // row moved left gives a negative number.
    int shift = 400 - int(*jittered.Pixel32(400, y) & 0xFFFF);
    shifts.insert(shift);
    // Odd rows go left and even rows right, by at most 14 pixels when a is 15.
    if (y % 2) {
      EXPECT_TRUE(shift <= 0 && shift > -15) << "row " << y << " shift " << shift;
    } else {
      EXPECT_TRUE(shift >= 0 && shift < 15) << "row " << y << " shift " << shift;
    }
  }
  EXPECT_GT(shifts.size(), 10u);
}

// Unknown kinds act like kind 29: the old picture covers the screen for the full length, and the
// new scene appears in one go at the end.
TEST_F(Transitions, NoneAndUnknownKindsChangeNothingUntilTheEnd) {
  for (int kind : {29, 47, -3}) {
    SCOPED_TRACE(kind);
    PrepareScenes();
    Transition(kind, 3);
    for (int i = 0; i < 3; ++i) {
      Tick();
      EXPECT_EQ(window.At(400, 300), kOld);
    }
    Tick();
    EXPECT_EQ(window.At(400, 300), kNew);
  }
}

}  // namespace
}  // namespace tavok::testing
