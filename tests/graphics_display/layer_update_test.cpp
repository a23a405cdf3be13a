// Layers through their commands and the frame update, seen on the screen.
#include "tests/graphics_display/display_fixture.h"

#include "graphics/display/layer_wait.h"
#include "graphics/display/layer_store.h"
#include "common/log.h"

#include <utility>

namespace tavok::testing {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

using LayerUpdate = DisplayFixture;

LayerCommand Load(int32_t layer, const std::string& name) { return std::move(LayerCommand(0).N(layer).S(name)); }
LayerCommand Pos(int32_t layer, int32_t x, int32_t y) { return std::move(LayerCommand(1).N(layer).N(x).N(y)); }

TEST_F(LayerUpdate, LoadShowsThePictureAtTheOrigin) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  ASSERT_EQ(Run(Load(1, "red.mgr")), 1);
  EXPECT_EQ(Layer(1).reloadPending, 1);
  ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(Layer(1).group, 1);
  EXPECT_EQ(Layer(1).cellCount, 1);
  EXPECT_EQ(Layer(1).sourceRect, (NxRect{0, 0, 20, 10}));
  EXPECT_EQ(window.At(0, 0), kRed);
  EXPECT_EQ(window.At(19, 9), kRed);
  EXPECT_EQ(window.At(20, 0), kWhite);
}

TEST_F(LayerUpdate, PositionAfterTheLoadCountsAndBeforeItIsForgotten) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  Run(Load(1, "red.mgr"));
  Run(Pos(1, 100, 50));
  Run(Pos(2, 300, 300));
  Run(Load(2, "red.mgr"));
  Frame();
  EXPECT_EQ(window.At(100, 50), kRed);
  EXPECT_EQ(window.At(0, 0), kRed);  // layer 2 at the origin
  EXPECT_EQ(window.At(300, 300), kWhite);
  EXPECT_EQ(Layer(2).x, 0);
}

TEST_F(LayerUpdate, MissingPictureEmptiesTheLayer) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  Run(Load(1, "red.mgr"));
  Frame();
  Run(Load(1, "nothing.mgr"));
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(Layer(1).group, 0);
  EXPECT_EQ(Layer(1).sprite, nullptr);
  EXPECT_EQ(window.At(0, 0), kWhite);
}

TEST_F(LayerUpdate, ZOrderFollowsTheLayerNumber) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  WriteSolidPack("blue.mgr", 20, 10, kBlue);
  Run(Load(5, "red.mgr"));
  Run(Load(2, "blue.mgr"));
  Frame();
  EXPECT_EQ(window.At(5, 5), kRed);
}

TEST_F(LayerUpdate, LinkedChildFollowsItsParent) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  WriteSolidPack("blue.mgr", 5, 5, kBlue);
  Run(Load(1, "red.mgr"));
  Run(Pos(1, 100, 0));
  Run(Load(2, "blue.mgr"));
  Run(LayerCommand(19).N(2).N(1));
  Run(Pos(2, 10, 10));
  Frame();
  EXPECT_EQ(Layer(2).sprite->PositionX(), 110);
  EXPECT_EQ(Layer(2).sprite->PositionY(), 10);
  EXPECT_EQ(window.At(110, 10), kBlue);
  // Moving the parent moves the child.
  Run(Pos(1, 200, 0));
  Frame();
  EXPECT_EQ(window.At(210, 10), kBlue);
  EXPECT_EQ(window.At(110, 10), kWhite);
}

TEST_F(LayerUpdate, VisibleSecondOverlayFreezesMainLayers) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  Run(Load(1, "red.mgr"));
  Frame();
  ctx->display.overlayGroups[1]->Show(1);
  Run(LayerCommand(8).N(1).N(300).N(0).N(0));  // a move of 0 ms: one step
  Run(Load(3, "red.mgr"));
  Frame();
  EXPECT_EQ(Layer(1).moveActive, 1);
  EXPECT_EQ(Layer(1).moveCounter, 0);
  EXPECT_EQ(Layer(3).reloadPending, 1);
  ctx->display.overlayGroups[1]->Show(0);
  Frame();
  EXPECT_EQ(Layer(3).reloadPending, 0);
  EXPECT_NE(Layer(3).sprite, nullptr);
}

TEST_F(LayerUpdate, OverlayGroupLayersLiveUnderTheirGroup) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  ASSERT_EQ(SetGroupRange(*ctx, 2, 40, 30), 1);
  EXPECT_EQ(ctx->display.groupRanges[0], std::make_pair(29, 39));
  EXPECT_EQ(SetGroupRange(*ctx, 3, 0, 30), 0);
  Run(Load(35, "red.mgr"));
  Frame();
  EXPECT_EQ(Layer(35).group, 2);
  EXPECT_EQ(Layer(35).sprite->Parent(), ctx->display.overlayGroups[0]);
  EXPECT_EQ(window.At(0, 0), kWhite);  // the group is hidden
  ctx->display.overlayGroups[0]->Show(1);
  Frame();
  EXPECT_EQ(window.At(0, 0), kRed);
}

TEST_F(LayerUpdate, HalfScaleDrawRequestHalvesAboutTheCentreBeforeTheOffset) {
  WriteSolidPack("white.mgr", 100, 100, kWhite);
  WriteSolidPack("red.mgr", 40, 20, kRed);
  Run(Load(1, "white.mgr"));
  Frame();
  Run(LayerCommand(22).N(1).S("red.mgr").N(10).N(10).N(50).N(50));
  Frame();
  CNxSurface* s = Layer(1).surface.get();
  EXPECT_EQ(*s->Pixel32(20, 15), kRed);
  EXPECT_EQ(*s->Pixel32(39, 24), kRed);
  EXPECT_EQ(*s->Pixel32(19, 15), kWhite);
  EXPECT_EQ(*s->Pixel32(40, 24), kWhite);
  EXPECT_EQ(*s->Pixel32(20, 25), kWhite);
  EXPECT_EQ(window.At(20, 15), kRed);
  EXPECT_EQ(ctx->display.layers[kScratchLayer].sprite, nullptr);  // the scratch layer is empty again
  EXPECT_STREQ(ctx->display.drawHistory[0].name.data(), "red.mgr");
  EXPECT_TRUE(LayerNameEmpty(ctx->display.drawRequests[0].name));
}

// Layers showing the same cell of one pack view one decoded picture; a layer
// drawing on its cell gets its own copy first, so the other layers (and a
// layer loading the pack later) still show the picture as decoded.
TEST_F(LayerUpdate, LayersShareADecodedCellUntilOneDrawsOnIt) {
  WriteSolidPack("white.mgr", 100, 100, kWhite);
  WriteSolidPack("red.mgr", 40, 20, kRed);
  Run(Load(1, "white.mgr"));
  Run(Load(2, "white.mgr"));
  Run(Pos(2, 200, 0));
  Frame();
  EXPECT_EQ(std::as_const(Layer(1).surface)->PixelMemory(), std::as_const(Layer(2).surface)->PixelMemory());
  Run(LayerCommand(22).N(1).S("red.mgr").N(0).N(0).N(100).N(100));
  Frame();
  EXPECT_NE(std::as_const(Layer(1).surface)->PixelMemory(), std::as_const(Layer(2).surface)->PixelMemory());
  EXPECT_EQ(window.At(5, 5), kRed);
  EXPECT_EQ(window.At(205, 5), kWhite);
  EXPECT_EQ(*std::as_const(Layer(2).surface)->Pixel32(5, 5), kWhite);
  Run(Load(3, "white.mgr"));
  Run(Pos(3, 400, 0));
  Frame();
  EXPECT_EQ(window.At(405, 5), kWhite);
  EXPECT_EQ(std::as_const(Layer(3).surface)->PixelMemory(), std::as_const(Layer(2).surface)->PixelMemory());
  // Another cell, or the same file changed on disk, is not the same picture.
  WriteSolidPack("white.mgr", 100, 100, kBlue);
  Run(Load(4, "white.mgr"));
  Run(Pos(4, 600, 0));
  Frame();
  EXPECT_EQ(window.At(605, 5), kBlue);
  EXPECT_EQ(window.At(405, 5), kWhite);
}

// Two engines in one process load the same file: each shares its cells among
// its own layers only, so neither ever holds the other's pictures.
TEST_F(LayerUpdate, EnginesShareCellsOnlyAmongTheirOwnLayers) {
  WriteSolidPack("white.mgr", 100, 100, kWhite);
  Run(Load(1, "white.mgr"));
  Frame();
  const uint8_t* firstEngines = std::as_const(Layer(1).surface)->PixelMemory();
  FakeWindow secondWindow;
  auto second = std::make_unique<EngineContext>();
  ASSERT_EQ(SetupDisplayOn(*second, &secondWindow), 1);
  std::swap(ctx, second);  // the commands below go to the second engine
  Run(Load(1, "white.mgr"));
  Run(Load(2, "white.mgr"));
  Run(Pos(2, 200, 0));
  Frame();
  const uint8_t* secondEngines = std::as_const(Layer(1).surface)->PixelMemory();
  EXPECT_NE(secondEngines, firstEngines);
  EXPECT_EQ(std::as_const(Layer(2).surface)->PixelMemory(), secondEngines);
  EXPECT_EQ(secondWindow.At(205, 5), kWhite);
  std::swap(ctx, second);
  second.reset();  // the second engine goes; the first still shows its own picture
  EXPECT_EQ(std::as_const(Layer(1).surface)->PixelMemory(), firstEngines);
  Frame();
  EXPECT_EQ(window.At(5, 5), kWhite);
}

TEST_F(LayerUpdate, The301stDrawRequestIsDropped) {
  for (int i = 0; i < 301; ++i) Run(LayerCommand(22).N(1).S(i < 300 ? "a.mgr" : "last.mgr").N(0).N(0).N(100).N(100));
  int taken = 0;
  for (const DrawRequest& r : ctx->display.drawRequests) {
    EXPECT_STRNE(r.name.data(), "last.mgr");
    taken += LayerNameEmpty(r.name) ? 0 : 1;
  }
  EXPECT_EQ(taken, 300);
}

TEST_F(LayerUpdate, LayerRangesOfTheSubCommands) {
  struct Case { uint8_t sub; LayerCommand tail; };
  auto with = [](uint8_t sub, int32_t layer) {
    LayerCommand c(sub);
    c.N(layer);
    switch (sub) {
      case 0: c.S("x.mgr"); break;
      case 2: c.B(1); break;
      case 3: c.N(0).N(0).N(1).N(1); break;
      case 1: case 5: c.N(1).N(1); break;
      case 4: case 6: case 7: case 13: case 14: case 15: c.N(1); break;
      case 8: case 11: c.N(1).N(1).N(100); break;
      case 9: c.N(0).N(0).N(1).N(1).N(100); break;
      case 10: case 16: case 17: c.N(1).N(100); break;
      case 12: c.N(1).N(2).N(100).B(0); break;
      case 18: c.N(0).N(0).N(20).N(1).S("t"); break;
      case 19: c.N(1); break;
      case 20: c.S("m.mgr").N(1).N(2).N(100).B(0); break;
      case 21: c.N(0).N(5).N(10); break;
      case 22: c.S("p.mgr").N(0).N(0).N(100).N(100); break;
      case 23: c.B(1); break;
    }
    return c;
  };
  for (uint8_t sub = 0; sub < 24; ++sub) {
    EXPECT_EQ(Run(with(sub, 1)), 1) << int(sub);
    EXPECT_EQ(Run(with(sub, 311)), sub <= 18 ? 1 : 0) << int(sub);
    EXPECT_EQ(Run(with(sub, 0)), 0) << int(sub);
    EXPECT_EQ(Run(with(sub, 312)), 0) << int(sub);
  }
  EXPECT_EQ(Run(LayerCommand(18).N(1).N(0).N(0).N(20).N(33).S("t")), 0);  // colour outside 1..32
  EXPECT_EQ(Run(LayerCommand(24).N(1)), 0);
  EXPECT_EQ(Run(LayerCommand(1).N(1).N(1)), 0);  // cut off by the end of the code
}

TEST_F(LayerUpdate, ParallelSlotCannotMoveALayerTheMainScriptLoaded) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  Run(Load(1, "red.mgr"));
  Frame();
  ScriptThread& slotThread = ctx->script.parallelSlots[0].thread;
  ASSERT_EQ(Run(Pos(1, 100, 100), 1, &slotThread), 1);
  EXPECT_EQ(Layer(1).x, 100);  // stored
  EXPECT_EQ(Layer(1).positionSet, 0);
  Run(LayerCommand(8).N(1).N(300).N(0).N(1000), 1, &slotThread);
  EXPECT_EQ(Layer(1).moveActive, 0);
  Frame();
  EXPECT_EQ(Layer(1).sprite->PositionX(), 0);
  EXPECT_EQ(window.At(0, 0), kRed);
  // A layer the main script never loaded is the slot's to move.
  Run(Load(2, "red.mgr"), 1, &slotThread);
  Run(Pos(2, 50, 50), 1, &slotThread);
  Frame();
  EXPECT_EQ(window.At(50, 50), kRed);
}

TEST_F(LayerUpdate, MoveWhileSkippingReachesItsTargetAtTheNextUpdate) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  Run(Load(1, "red.mgr"), 0, &Scene());
  Frame();
  ctx->modes.skipMode = 1;
  Run(LayerCommand(8).N(1).N(300).N(200).N(5000), 0, &Scene());
  EXPECT_EQ(Layer(1).moveFrames, 1);
  Frame();
  EXPECT_EQ(Layer(1).x, 300);
  EXPECT_EQ(window.At(300, 200), kRed);
}

TEST_F(LayerUpdate, CellAnimationPlaysItsCellsAndTheWaitSeesItEnd) {
  WriteFile("cells.mgr", Pack({SolidBitmap(10, 10, kRed), SolidBitmap(10, 10, kBlue), SolidBitmap(10, 10, kWhite)}));
  Run(Load(1, "cells.mgr"));
  Run(LayerCommand(12).N(1).N(1).N(3).N(0).B(0));
  Frame();
  EXPECT_EQ(window.At(0, 0), kBlue);  // first frame steps 1 -> 2
  EXPECT_EQ(LayerCellAnimActive(*ctx, 1), 1);
  Frame();
  EXPECT_EQ(Layer(1).cell, 3);
  Frame();
  EXPECT_EQ(LayerCellAnimActive(*ctx, 1), 0);
  // Finishing at once jumps to the last cell.
  Run(LayerCommand(12).N(1).N(3).N(1).N(1000).B(0));
  FinishLayerCellAnim(*ctx, 1);
  Frame();
  EXPECT_EQ(Layer(1).cell, 1);
  EXPECT_EQ(window.At(0, 0), kRed);
}

TEST_F(LayerUpdate, ACellThatCannotBeDecodedEndsTheUpdateAndIsRetried) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  Run(Load(1, "red.mgr"));
  Frame();
  Run(LayerCommand(13).N(1).N(5));
  Run(Load(2, "red.mgr"));
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(Layer(1).cellSet, 1);
  EXPECT_EQ(Layer(2).reloadPending, 1);  // later layers wait
  Run(LayerCommand(13).N(1).N(1));
  EXPECT_EQ(Frame(), 1);
  EXPECT_NE(Layer(2).sprite, nullptr);
}

TEST_F(LayerUpdate, OpacityAndBlendReachTheSprite) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  Run(Load(1, "red.mgr"));
  Run(LayerCommand(14).N(1).N(150));  // clamped to 1
  Run(LayerCommand(23).N(1).B(9));    // out of range: normal
  Frame();
  EXPECT_EQ(Layer(1).sprite->Opacity(), 255);
  EXPECT_EQ(Layer(1).sprite->BlendMode(), 0);
  Run(LayerCommand(14).N(1).N(50));
  Run(LayerCommand(23).N(1).B(3));
  Frame();
  EXPECT_EQ(Layer(1).sprite->Opacity(), 127);
  EXPECT_EQ(Layer(1).sprite->BlendMode(), 3);
}

TEST_F(LayerUpdate, UnloadingEmptiesLayersInBulk) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  ASSERT_EQ(SetGroupRange(*ctx, 4, 50, 60), 1);
  Run(Load(1, "red.mgr"));
  Run(Load(55, "red.mgr"));
  Frame();
  ASSERT_EQ(Layer(55).group, 4);
  UnloadGroup4Layers(*ctx);
  EXPECT_EQ(Layer(55).sprite, nullptr);
  EXPECT_EQ(Layer(55).group, 0);
  EXPECT_NE(Layer(1).sprite, nullptr);
  UnloadAllLayers(*ctx);
  EXPECT_EQ(Layer(1).sprite, nullptr);
  EXPECT_FALSE(Layer(1).pack);
  Frame();
  EXPECT_EQ(window.At(0, 0), kWhite);
}

// Layers that load the same pack keep one copy of the file; it goes with
// the last of them, and a file changed on disk is not taken for the old one.
TEST_F(LayerUpdate, LayersShareOneCopyOfAPackFile) {
  WriteSolidPack("red.mgr", 20, 10, kRed);
  Run(Load(1, "red.mgr"));
  Run(Load(2, "red.mgr"));
  Frame();
  ASSERT_TRUE(Layer(1).pack);
  EXPECT_EQ(Layer(1).pack.get(), Layer(2).pack.get());
  std::weak_ptr<const ResourceBytes> first = Layer(1).pack;
  // Saved as editors save, a new file under the old name (a file rewritten
  // in place is the same file to a mapping, whose pages show its new bytes).
  WriteSolidPack("red.new", 20, 10, kWhite);
  std::filesystem::rename(dir_ / "red.new", dir_ / "red.mgr");
  Run(Load(3, "red.mgr"));
  Frame();
  ASSERT_TRUE(Layer(3).pack);
  EXPECT_NE(Layer(3).pack.get(), Layer(1).pack.get());
  EXPECT_EQ(window.At(5, 5), kWhite);  // layer 3, on top, shows the new file
  UnloadAllLayers(*ctx);
  EXPECT_TRUE(first.expired());
}

// A pack cut short on disk after it was loaded: the cell whose bytes went is
// refused with a warning, the layer keeps the cell it shows, nothing crashes.
TEST_F(LayerUpdate, APackCutShortAfterLoadingRefusesTheLostCellOnly) {
  auto noise = [](int x, int y) { return 0xff000000u | uint32_t((x * 2654435761u) ^ (y * 40503u)); };
  const std::vector<uint8_t> file = Pack({SolidBitmap(64, 64, kRed), PictureBitmap(300, 300, noise)});
  const uint32_t secondAt = LoadU32(file.data() + 2 + 4);
  ASSERT_GT(file.size(), secondAt + 3 * 4096u) << "the second cell must span pages of its own";
  WriteFile("two.mgr", file);
  Run(Load(1, "two.mgr"));
  Frame();
  ASSERT_EQ(window.At(5, 5), kRed);
  ASSERT_TRUE(Layer(1).pack);
  // The second cell's sizes and its first pages stay; the rest is gone.
  ASSERT_EQ(::truncate((dir_ / "two.mgr").c_str(), off_t(secondAt + 2 * 4096)), 0);
  std::vector<std::string> warnings;
  log::SetLevel(log::Level::Warn);
  log::SetSink([&](log::Level, const std::string& line) { warnings.push_back(line); });
  EXPECT_EQ(DecodeLayerCell(*ctx, 0, 2), 0);
  log::SetSink({});
  log::SetLevel(log::Level::Off);
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("cell 2 of \"two.mgr\""), std::string::npos) << warnings.back();
  EXPECT_TRUE(Layer(1).pack->Damaged()) << "the decoder read on into the lost pages";
  Frame();
  EXPECT_EQ(window.At(5, 5), kRed);
}

TEST_F(LayerUpdate, SceneFilterRequestTurnsThePictureGrey) {
  WriteSolidPack("red.mgr", 800, 600, kRed);
  Run(Load(1, "red.mgr"));
  Frame();
  ctx->display.filterRequest = 1;
  ctx->display.filterKind = 1;
  Frame();
  uint32_t p = window.At(10, 10);
  EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
  EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
}

}  // namespace
}  // namespace tavok::testing
