// Group 3: what each sub-command records, when it finishes at once and what
// the executing thread waits.
#include "tests/graphics_display/transition_fixture.h"

namespace tavok::testing {
namespace {

using TransitionCommands = TransitionFixture;

// Sends group 3 commands through Fx and checks what they leave behind: the transition record, the
// running flag and the wait of the thread that ran them. Commands record a request, and the
// display's next Tick carries it out, so many of these tests never draw a frame. The tests also
// cover the modes in which a command finishes at once, the operands that stop the thread, and the
// text that is cleared on the way.
TEST_F(TransitionCommands, TransitionRecordsTheRequestAndWaitsItsLength) {
  ctx->modes.framesPerSecond = 16;  // 62 ms a frame
  ASSERT_EQ(Fx(std::move(LayerCommand(0).N(46).S("rules\\wipe.mgr").N(1000).B(0))), 1);
  EXPECT_EQ(ctx->modes.transitionActive, 1);
  EXPECT_EQ(Record().type, kTransitionScene);
  EXPECT_EQ(Record().kind, 46);
  // A frame lasts 1000 / 16 = 62 ms in whole numbers, and 1000 / 62 gives 16 frames.
  EXPECT_EQ(Record().frames, 16);
  EXPECT_EQ(Record().counter, 0);
  EXPECT_STREQ(Record().ruleImage.data(), "rules\\wipe.mgr");
  EXPECT_EQ(Scene().waiting, 1);
  EXPECT_EQ(Scene().waitFrames, 16);
}

// One mix of command, calling thread and modes, with atOnce as the expected result.
struct HurryCase {
  const char* name;
  int sub;        // 0 transition, 1 effect
  int slot;       // 0: scene thread, 1..8 parallel slot, -1 another thread
  bool skip, cut, instant;
  bool atOnce;
};

class TransitionHurry : public TransitionFixture, public ::testing::WithParamInterface<HurryCase> {};

// Slots 0 and -1 both pass slot 0 to the command and differ in the thread alone: the scene thread
// or `other`. That separates a check of the slot from a check of the thread.
TEST_P(TransitionHurry, FinishesAtOnceOnlyWhereItShould) {
  const HurryCase& c = GetParam();
  ctx->modes.skipMode = c.skip;
  ctx->systemData.screenEffect = c.cut ? 2 : 0;
  ctx->modes.instantRun = c.instant;
  ScriptThread* t = c.slot == 0 ? &Scene() : &other;
  int slot = c.slot > 0 ? c.slot : 0;
  if (c.sub == 0) Fx(std::move(LayerCommand(0).N(0).S("").N(330).B(1)), slot, t);
  else Fx(std::move(LayerCommand(1).N(2).N(330).B(1)), slot, t);
  EXPECT_EQ(t->waiting, c.atOnce ? 0 : 1);
  if (c.sub == 0) {
    EXPECT_EQ(ctx->modes.transitionActive, 1);  // the prepared scene shows at the next frame
    // A transition that finishes at once is still recorded, but as kind 1 with 0 frames in place
    // of the requested kind 0. Otherwise 330 ms at 33 ms a frame gives 10.
    EXPECT_EQ(Record().kind, c.atOnce ? 1 : 0);
    EXPECT_EQ(Record().frames, c.atOnce ? 0 : 10);
  } else {
    // An effect has no prepared scene to reveal, so finishing at once means that it never starts.
    EXPECT_EQ(ctx->modes.transitionActive, c.atOnce ? 0 : 1);
  }
}

// Skip mode hurries a transition on the scene thread or in a parallel slot, but an effect on the
// scene thread alone. The instant run also hurries the threads that skip mode leaves waiting.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransitionHurry,
    ::testing::Values(HurryCase{"SceneSkipping", 0, 0, true, false, false, true},
                      HurryCase{"SceneCut", 0, 0, false, true, false, true},
                      HurryCase{"SceneNormal", 0, 0, false, false, false, false},
                      HurryCase{"SlotSkipping", 0, 3, true, false, false, true},
                      HurryCase{"OtherThreadSkipping", 0, -1, true, false, false, false},
                      HurryCase{"OtherThreadRunToEnd", 0, -1, false, false, true, true},
                      HurryCase{"EffectSceneSkipping", 1, 0, true, false, false, true},
                      HurryCase{"EffectSlotSkipping", 1, 3, true, false, false, false},
                      HurryCase{"EffectSlotRunToEnd", 1, 3, true, false, true, true}),
    [](const ::testing::TestParamInfo<HurryCase>& i) { return std::string(i.param.name); });

TEST_F(TransitionCommands, SkippedTransitionShowsThePreparedSceneAtTheNextFrame) {
  PrepareScenes();
  ctx->modes.skipMode = 1;
  ctx->display.shownPictureCount = 3;
  Transition(0, 30);
  // The command itself resets the count, before a frame is drawn.
  EXPECT_EQ(ctx->display.shownPictureCount, 0);
  Tick();
  EXPECT_EQ(ctx->modes.transitionActive, 0);
  EXPECT_EQ(window.At(400, 300), kNew);
}

// Kind 7 follows an applied kind 2, so its 0 shows that an unknown kind removes the current filter
// and does not leave it in place.
TEST_F(TransitionCommands, FilterRequestsAKindAndUnknownKindsMeanNone) {
  for (auto [kind, applied] : {std::pair{2, 2}, {7, 0}, {-1, 0}, {3, 3}}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(Fx(std::move(LayerCommand(2).N(kind))), 1);
    EXPECT_EQ(ctx->display.filterRequest, 1);
    Tick();
    EXPECT_EQ(ctx->display.filterRequest, 0);
    EXPECT_EQ(ctx->display.filterSprite->FilterKind(), applied);
  }
}

TEST_F(TransitionCommands, UnknownCutOffAndMovieCommandsStopTheThread) {
  EXPECT_EQ(Fx(LayerCommand(4)), 0);
  // Movies are read whole (the cursor passes their operands) but not played yet.
  LayerCommand movie(3);
  movie.S("op.mpg").B(1);
  EXPECT_EQ(Fx(std::move(movie)), 0);
  EXPECT_EQ(Scene().cursor, Scene().codeSize);
  EXPECT_EQ(ctx->modes.transitionActive, 0);
  // A transition cut off before its keepText byte records nothing.
  ByteWriter w;
  LayerCommand cut(0);
  cut.N(0).S("").N(100);
  EXPECT_EQ(Fx(std::move(cut)), 0);
  EXPECT_EQ(ctx->modes.transitionActive, 0);
}

TEST_F(TransitionCommands, PageTextIsClearedExceptInTheSystemMenu) {
  static int clears;
  // The counter is static so that the lambda can reach it without a capture, and it needs this
  // reset because a static keeps its value if the test is repeated.
  clears = 0;
  ctx->services.text.clearPageSurface = [](EngineContext&) { ++clears; };
  Transition(0, 1);
  Effect(0, 1);
  EXPECT_EQ(clears, 2);
  ctx->modes.engineState = kModeSystemMenu;
  Transition(0, 1);
  Effect(0, 1);
  EXPECT_EQ(clears, 2);
}

// No Tick() runs here: with jumpToUnread set, the command itself hides the window and drops the
// held message. The state is set up again for each sub-command because the one before has cleared
// it.
TEST_F(TransitionCommands, WithoutKeepTextDuringJumpToUnreadTheHeldMessageGoes) {
  for (int sub : {0, 1}) {
    SCOPED_TRACE(sub);
    ctx->modes.jumpToUnread = 1;
    ctx->text.held.seen = 1;
    ctx->text.held.id = 9;
    ctx->display.overlayGroups[0]->Show(1);
    if (sub == 0) Transition(0, 1, "", 0);
    else Effect(0, 1, 0);
    EXPECT_EQ(ctx->text.held.seen, 0);
    EXPECT_EQ(ctx->text.held.id, 0);
    EXPECT_FALSE(ctx->display.overlayGroups[0]->Visible());
  }
}

}  // namespace
}  // namespace tavok::testing
