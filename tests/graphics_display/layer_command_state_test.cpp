// What the layer commands read and write beside the layer records: the
// colour table, the save's picture texts, the draw requests, the slots' layer
// marks, the layer's event hook and the modes and setting that cut
// animations short.
#include "tests/graphics_display/display_fixture.h"

#include <utility>
#include <vector>

#include "graphics/display/save_summary.h"

namespace tavok::testing {
namespace {

using LayerCommandState = DisplayFixture;

LayerCommand Load(int32_t layer, const std::string& name) { return std::move(LayerCommand(0).N(layer).S(name)); }

TEST_F(LayerCommandState, TextTakesItsColoursFromTheTableAndJoinsTheSaveSummary) {
  ctx->script.config.colourTable[2] = {0xFF102030u, 0xFF405060u};
  ASSERT_EQ(Run(LayerCommand(18).N(4).N(10).N(20).N(24).N(3).S("sky")), 1);
  EXPECT_EQ(uint32_t(Layer(4).textColour), 0xFF102030u);
  EXPECT_EQ(uint32_t(Layer(4).textShadow), 0xFF405060u);
  std::string expected;
  AppendSaveSummaryLine(expected, "sky");
  EXPECT_EQ(ctx->display.saveSummary, expected);
}

TEST_F(LayerCommandState, LoadWhileJumpingToUnreadTextDropsThatLayersDrawRequests) {
  ASSERT_EQ(Run(LayerCommand(22).N(2).S("a.mgr").N(0).N(0).N(100).N(100)), 1);
  ASSERT_EQ(Run(LayerCommand(22).N(3).S("b.mgr").N(0).N(0).N(100).N(100)), 1);
  ctx->modes.jumpToUnread = 1;
  ASSERT_EQ(Run(Load(2, "c.mgr")), 1);
  std::vector<int32_t> left;
  for (const DrawRequest& r : ctx->display.drawRequests)
    if (!LayerNameEmpty(r.name)) left.push_back(r.layer);
  EXPECT_EQ(left, std::vector<int32_t>{2});  // layer 3's request, 0-based
}

TEST_F(LayerCommandState, LoadFromTheMainScriptMarksTheLayerInEverySlot) {
  ScriptThread& slotThread = ctx->script.parallelSlots[4].thread;
  ASSERT_EQ(Run(Load(7, "a.mgr"), 5, &slotThread), 1);
  for (const ParallelSlot& slot : ctx->script.parallelSlots) EXPECT_EQ(slot.layerMarks[6], 0);
  ASSERT_EQ(Run(Load(7, "a.mgr")), 1);
  for (const ParallelSlot& slot : ctx->script.parallelSlots) EXPECT_EQ(slot.layerMarks[6], 1);
}

std::vector<int> clearedHooks;
void RecordClearedHook(EngineContext&, int layer) { clearedHooks.push_back(layer); }

TEST_F(LayerCommandState, LoadClearsTheLayersEventHookThroughTheServices) {
  clearedHooks.clear();
  ctx->services.eventHooks.clearLayerHook = &RecordClearedHook;
  ASSERT_EQ(Run(Load(12, "a.mgr")), 1);
  ASSERT_EQ(Run(LayerCommand(1).N(12).N(5).N(5)), 1);  // other commands leave it
  EXPECT_EQ(clearedHooks, std::vector<int>{11});
}

// A move of 1000 ms at 30 frames a second lasts 30 frames unless it is cut
// short: by skip mode or the "cut" effects setting, on the scene thread or
// in a run to the end.
TEST_F(LayerCommandState, MovesAreCutShortOnTheSceneThreadOrInARunToTheEnd) {
  struct Case {
    bool scene;
    int32_t skip, screenEffect, instantRun;
    int32_t frames;
  } cases[] = {
      {true, 0, 0, 0, 30},  {true, 1, 0, 0, 1},  {true, 0, 2, 0, 1}, {true, 0, 1, 0, 30},
      {false, 1, 0, 0, 30}, {false, 0, 2, 0, 30}, {false, 0, 2, 1, 1}, {false, 0, 0, 1, 30},
  };
  for (const Case& c : cases) {
    ctx->modes.skipMode = c.skip;
    ctx->modes.instantRun = c.instantRun;
    ctx->systemData.screenEffect = c.screenEffect;
    ASSERT_EQ(Run(LayerCommand(8).N(1).N(300).N(200).N(1000), 0, c.scene ? &Scene() : &other), 1);
    EXPECT_EQ(Layer(1).moveFrames, c.frames)
        << "scene " << c.scene << " skip " << c.skip << " effect " << c.screenEffect << " instant " << c.instantRun;
  }
}

}  // namespace
}  // namespace tavok::testing
