// Screen effects: the frozen scene shaken or recoloured for a number of frames.
#include <set>
#include <utility>

#include "tests/graphics_display/transition_fixture.h"

namespace tavok::testing {
namespace {

using ScreenEffects = TransitionFixture;

TEST_F(ScreenEffects, ShakesStayInTheirRangeAndNeverShowTheBackdrop) {
  struct Case {
    int kind;
    int low, high;  // offsets
  };
  for (const Case& c : {Case{0, -5, 4}, Case{1, -10, 9}, Case{2, -20, 19}}) {
    SCOPED_TRACE(c.kind);
    PrepareScenes();
    Tick();  // the new scene is live: the effect freezes it
    Effect(c.kind, 30);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 30; ++i) {
      Tick();
      ASSERT_TRUE(Old()->Visible());
      int x = Old()->PositionX(), y = Old()->PositionY();
      EXPECT_TRUE(x >= c.low && x <= c.high && y >= c.low && y <= c.high) << x << ", " << y;
      seen.insert({x, y});
      for (auto [px, py] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}})
        EXPECT_EQ(window.At(px, py), kNew) << "corner " << px << ", " << py << " at step " << i + 1;
    }
    EXPECT_GT(seen.size(), 20u);  // it moves nearly every frame
    Tick();
    EXPECT_EQ(ctx->modes.transitionActive, 0);
    EXPECT_FALSE(Old()->Visible());
    EXPECT_TRUE(ctx->display.filterSprite->Visible());
  }
}

TEST_F(ScreenEffects, TheSmallShakeScalesThePictureAboutTheCentre) {
  PrepareScenes();
  Effect(0, 2);
  Tick();
  EXPECT_DOUBLE_EQ(Old()->ScaleX(), 1.025);
  EXPECT_DOUBLE_EQ(Old()->ScaleY(), 1.025);
}

TEST_F(ScreenEffects, RedScreenCoversTheSceneButNotTheOverlaysForItsLength) {
  WriteSolidPack("dot.mgr", 10, 10, 0xFF00FF00);
  ASSERT_EQ(SetGroupRange(*ctx, 3, 250, 250), 1);
  PrepareScenes();
  Tick();
  // A shown overlay group 3 holds the main layers back, so it comes after the scene.
  ctx->display.overlayGroups[1]->Show(1);
  Run(LayerCommand(0).N(250).S("dot.mgr"));
  Tick();
  Effect(4, 15);
  for (int i = 0; i < 15; ++i) {
    Tick();
    EXPECT_EQ(window.At(400, 300), 0xFFFF0000u);
    EXPECT_EQ(window.At(5, 5), 0xFF00FF00u);  // overlay group 3 above the frozen picture
  }
  Tick();
  EXPECT_EQ(window.At(400, 300), kNew);
}

TEST_F(ScreenEffects, NegativeKeepsAlphaAndInvertsTheColours) {
  WriteSolidPack("mixed.mgr", 800, 600, 0xFF123456);
  PrepareScenes("mixed.mgr");
  Effect(3, 2);
  Tick();
  EXPECT_EQ(*ctx->display.workSurfaces[0]->Pixel32(10, 10), 0xFFEDCBA9u);
  EXPECT_EQ(window.At(10, 10), 0xFFEDCBA9u);
}

TEST_F(ScreenEffects, WhiteScreenAndUnknownKindsFreezeTheScene) {
  for (auto [kind, colour] : {std::pair{5, 0xFFFFFFFFu}, {6, kOld}, {40, kOld}}) {
    SCOPED_TRACE(kind);
    PrepareScenes();  // layer 1 still waits with the new picture
    Effect(kind, 3);
    for (int i = 0; i < 3; ++i) {
      Tick();
      EXPECT_EQ(window.At(400, 300), colour);
      EXPECT_EQ(Old()->PositionX(), 0);
      EXPECT_EQ(Old()->PositionY(), 0);
    }
    Tick();  // the end; the waiting load applies in the same update
    EXPECT_EQ(window.At(400, 300), kNew);
  }
}

TEST_F(ScreenEffects, FrozenSceneHoldsBackMainGroupChanges) {
  PrepareScenes();
  Tick();
  Effect(0, 3);
  Tick();
  Run(LayerCommand(0).N(1).S("old.mgr"));
  Tick();
  Tick();
  EXPECT_EQ(Layer(1).sprite->Parent(), ctx->display.filterSprite);
  EXPECT_EQ(*ctx->display.workSurfaces[0]->Pixel32(400, 300), kNew);
  Tick();  // the end
  EXPECT_EQ(window.At(400, 300), kOld);
}

TEST_F(ScreenEffects, WithoutKeepTextTheWindowGoesAtTheFirstStep) {
  for (uint8_t keep : {0, 1}) {
    SCOPED_TRACE(int(keep));
    PrepareScenes();
    ctx->display.overlayGroups[0]->Show(1);
    Effect(0, 2, keep);
    EXPECT_TRUE(ctx->display.overlayGroups[0]->Visible());  // only the effect's first step hides it
    Tick();
    EXPECT_EQ(ctx->display.overlayGroups[0]->Visible() != 0, keep == 1);
    Tick();
    Tick();
    EXPECT_EQ(ctx->display.overlayGroups[0]->Visible() != 0, keep == 1);
  }
}

TEST_F(ScreenEffects, ZeroFramesShowNothing) {
  PrepareScenes();
  Tick();
  Effect(4, 0);
  Tick();
  EXPECT_EQ(ctx->modes.transitionActive, 0);
  EXPECT_EQ(window.At(400, 300), kNew);
}

TEST_F(ScreenEffects, CancelLeavesAnEffectRunning) {
  PrepareScenes();
  Effect(4, 5);
  Tick();
  CancelTransition(*ctx);
  EXPECT_EQ(ctx->modes.transitionActive, 1);
  Tick();
  EXPECT_EQ(window.At(400, 300), 0xFFFF0000u);
}

}  // namespace
}  // namespace tavok::testing
