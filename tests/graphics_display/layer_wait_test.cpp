// A scene script waiting for a layer's cell animation (flow command 23)
// through the display's hooks.
#include "tests/graphics_display/display_fixture.h"

#include "graphics/display/display_hooks.h"
#include "script/dispatcher.h"
#include "script/loader.h"
#include "tests/script/script_builder.h"

namespace tavok::testing {
namespace {

using LayerWait = DisplayFixture;

// The script built here loads a three-cell pack into layer 1, starts its animation from cell 1 to
// cell 3, waits for it with command 23 and then sets a scene variable. Both tests run that script
// on the scene thread and read the variable to learn when the wait let go. The display hooks must
// be in place before the script runs, because the wait goes through them.
std::vector<uint8_t> AnimateAndWaitScript() {
  test::ScriptBuilder b;
  b.Op(2, 0).Const(1).Str("cells.mgr");
  b.Op(2, 12).Const(1).Const(1).Const(3).Const(0).Byte(0);
  b.Op(0, 23).Const(1);
  b.Set(1, 1, 1).End();
  return b.File();
}

TEST_F(LayerWait, TheSceneWaitsUntilTheCellAnimationHasEnded) {
  WriteFile("cells.mgr", Pack({SolidBitmap(4, 4, 0xFFFF0000), SolidBitmap(4, 4, 0xFF00FF00),
                               SolidBitmap(4, 4, 0xFF0000FF)}));
  InstallDisplayHooks(*ctx);
  ASSERT_NE(LoadScriptFromMemory(*ctx, AnimateAndWaitScript(), Scene()), 0);
  int turn = 0;
  for (; turn < 10 && ctx->script.sceneVars[0] == 0; ++turn) {
    RunThread(*ctx, Scene(), 0);
    Frame();
  }
  // Cells 1 -> 2 -> 3 take two updates, the third ends the animation.
  EXPECT_EQ(turn, 4);
  EXPECT_EQ(Layer(1).cell, 3);
  EXPECT_EQ(window.At(0, 0), 0xFF0000FFu);
}

TEST_F(LayerWait, SkippingFinishesTheAnimationAtOnce) {
  WriteFile("cells.mgr", Pack({SolidBitmap(4, 4, 0xFFFF0000), SolidBitmap(4, 4, 0xFF00FF00),
                               SolidBitmap(4, 4, 0xFF0000FF)}));
  InstallDisplayHooks(*ctx);
  ctx->modes.skipMode = 1;
  ASSERT_NE(LoadScriptFromMemory(*ctx, AnimateAndWaitScript(), Scene()), 0);
  RunThread(*ctx, Scene(), 0);
  // No Frame() comes between the two runs, so the wait ends without a layer update.
  RunThread(*ctx, Scene(), 0);
  EXPECT_EQ(ctx->script.sceneVars[0], 1);
  Frame();
  EXPECT_EQ(window.At(0, 0), 0xFF0000FFu);  // straight to the last cell
}

}  // namespace
}  // namespace tavok::testing
