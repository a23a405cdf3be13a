// The save screens' commands, quick save and load, the auto save and its
// rotation, the slot page on opening, and system.dat at quit and start.
#include <gtest/gtest.h>

#include "common/bytes.h"
#include "save/game/save_record.h"
#include "save/game/save_steps.h"
#include "save/game/slot_list.h"
#include "save/system_data/system_data_file.h"
#include "script/dispatcher.h"
#include "tests/save/save_fixture.h"

namespace tavok {
namespace {

using test::SaveFixture;
using test::ScriptBuilder;

// Runs one command in T4 (the save screen's thread); true when it did not fail.
bool RunCommand(SaveFixture& f, ScriptBuilder& b) {
  b.End();
  EngineContext& ctx = f.ctx();
  if (!LoadScriptFromMemory(ctx, b.File(), ctx.script.threads[4])) return false;
  RunThread(ctx, ctx.script.threads[4], 0);
  return ctx.script.threads[4].cursor == b.Here();  // stopped by the final end
}

bool SaveToSlot(SaveFixture& f, int32_t slot) {
  ScriptBuilder b;
  b.Op(0, 16).Const(slot);
  return RunCommand(f, b);
}

int32_t StoredVar(EngineContext& ctx, const char* name) {
  if (!LoadGame(ctx, name, 0)) return -1;
  return LoadI32(&ctx.saves.saveImage[save_offset::kSceneVars]);
}

TEST(SaveFlow, SlotSavesNameTheirFileByPageAndSlot) {
  struct Case {
    int page, slot;
    const char* file;
  };
  const Case cases[] = {{0, 1, "scene000.dat"}, {0, 10, "scene009.dat"}, {9, 10, "scene099.dat"}, {3, 4, "scene033.dat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SaveFixture f("flow_slots");
    ASSERT_TRUE(f.StartScene());
    f->modes.engineState = kModeSave;
    f->script.slotPage = c.page;
    ASSERT_TRUE(SaveToSlot(f, c.slot));
    EXPECT_TRUE(std::filesystem::exists(f.SaveFile(c.file)));
    EXPECT_EQ(f->systemData.lastSavePage, c.page);
    EXPECT_EQ(f->systemData.lastSaveSlot, c.slot - 1);
  }
}

TEST(SaveFlow, PageTenSavesNothingAndOtherModesFail) {
  SaveFixture f("flow_page10");
  ASSERT_TRUE(f.StartScene());
  f->modes.engineState = kModeSave;
  f->script.slotPage = 10;
  ASSERT_TRUE(SaveToSlot(f, 1));
  EXPECT_FALSE(std::filesystem::exists(f.SaveFile("scene100.dat")));
  EXPECT_EQ(f->systemData.lastSavePage, -1);
  f->modes.engineState = kModeGame;
  f->script.slotPage = 0;
  EXPECT_FALSE(SaveToSlot(f, 1));  // the command fails: the thread stops on it
  EXPECT_FALSE(std::filesystem::exists(f.SaveFile("scene000.dat")));
  ScriptBuilder load;
  load.Op(0, 17).Const(1);
  EXPECT_FALSE(RunCommand(f, load));
}

TEST(SaveFlow, AnOccupiedSlotAsksBeforeItIsOverwritten) {
  SaveFixture f("flow_overwrite");
  ASSERT_TRUE(f.StartScene());
  f->modes.engineState = kModeSave;
  f->script.sceneVars[0] = 1;
  ASSERT_TRUE(SaveToSlot(f, 2));
  f->script.sceneVars[0] = 2;
  ASSERT_TRUE(SaveToSlot(f, 2));
  EXPECT_STREQ(f->script.pendingSaveName.data(), "scene001.dat");
  EXPECT_EQ(StoredVar(f.ctx(), "scene001.dat"), 1);  // not yet overwritten
  ScriptBuilder confirm;
  confirm.Op(0, 18);
  ASSERT_TRUE(RunCommand(f, confirm));
  EXPECT_EQ(StoredVar(f.ctx(), "scene001.dat"), 2);
}

TEST(SaveFlow, QuickSaveInGameModeAndQuickLoadFromAnyMode) {
  SaveFixture f("flow_quick");
  ASSERT_TRUE(f.StartScene());
  ScriptBuilder titleSave, gameSave;
  titleSave.Op(0, 19);
  gameSave.Op(0, 19);
  f->modes.engineState = kModeTitle;
  ASSERT_TRUE(RunCommand(f, titleSave));
  EXPECT_FALSE(std::filesystem::exists(f.SaveFile("scene100.dat")));
  f->modes.engineState = kModeGame;
  f->script.sceneVars[0] = 7;
  ASSERT_TRUE(RunCommand(f, gameSave));
  EXPECT_EQ(StoredVar(f.ctx(), "scene100.dat"), 7);
  f->script.sceneVars[0] = 0;
  f->modes.engineState = kModeTitle;
  ScriptBuilder load;
  load.Op(0, 20);
  RunCommand(f, load);  // the load replaces T4's mode: the game runs again
  EXPECT_EQ(f->script.sceneVars[0], 7);
  EXPECT_EQ(f->modes.engineState, kModeGame);
}

TEST(SaveFlow, TheAutoSaveRequestIsTakenInGameModeOnly) {
  const std::tuple<int, int, int> cases[] = {{kModeGame, 0, 1}, {kModeGame, 1, 0}, {kModeTitle, 0, 0}};
  for (const auto& [mode, jumping, requested] : cases) {
    SaveFixture f("flow_autoreq");
    f->modes.engineState = mode;
    f->modes.jumpToUnread = jumping;
    ScriptBuilder b;
    b.Op(0, 50);
    ASSERT_TRUE(RunCommand(f, b));
    EXPECT_EQ(f->modes.autoSaveRequest, requested) << mode << " " << jumping;
  }
}

// Eleven saves fill 100..110 newest first; a twelfth pushes the oldest out.
TEST(SaveFlow, AutoSavesRotateTheOldestToTheLastNumber) {
  SaveFixture f("flow_rotation");
  ASSERT_TRUE(f.StartScene());
  f->modes.engineState = kModeGame;
  for (int k = 1; k <= 12; ++k) {
    f->script.sceneVars[0] = k;
    f->modes.autoSaveRequest = 1;
    RunAutoSave(f.ctx());
    EXPECT_EQ(f->modes.autoSaveRequest, 0);
  }
  for (int n = 100; n <= 110; ++n) EXPECT_EQ(StoredVar(f.ctx(), SlotFileName(n).c_str()), 12 - (n - 100)) << n;
  // While a transition runs in a running scene the request waits.
  f->modes.autoSaveRequest = 1;
  f->modes.transitionActive = 1;
  RunAutoSave(f.ctx());
  EXPECT_EQ(f->modes.autoSaveRequest, 1);
}

TEST(SaveFlow, OpeningTheScreensStartsOnTheLastSavesPage) {
  const std::pair<int, int> cases[] = {{-1, 0}, {4, 4}, {11, 11}, {12, 0}};
  for (const auto& [last, page] : cases) {
    SaveFixture f("flow_reset");
    f->systemData.lastSavePage = last;
    f->script.slotPage = 7;
    f->script.config.slotElements[3][1].enabled = 1;
    ResetSlotList(f.ctx());
    EXPECT_EQ(f->script.slotPage, page) << last;
    EXPECT_EQ(f->script.config.slotElements[3][1].enabled, 0);
  }
}

// Hook-table elements 1..11 are the tabs of pages 0..10: drawing a page
// triggers its tab and sets the others back to idle; element 12 is no tab.
TEST(SaveFlow, DrawingAPageHighlightsItsTabAndResetsTheOthers) {
  SaveFixture f("flow_tabs");
  HookState& hooks = f->hooks;
  for (int e = 0; e < 12; ++e) {
    hooks.slotListElements[size_t(e)] = HookElement{1, 100 + e};
    HookRecord& h = HookOf(hooks, 100 + e);
    h.enabled = 1;
    h.trigger = 1;
    h.state = kHookOverRunning;
  }
  hooks.slotListElements[5] = HookElement{};  // page 5 has no tab
  HookOf(hooks, 105).state = kHookLeft;
  for (const int page : {3, 10, 0}) {
    f->script.slotPage = page;
    DrawSlotList(f.ctx());
    for (int e = 0; e < 11; ++e) {
      const HookRecord& h = HookOf(hooks, 100 + e);
      if (e == 5) {
        EXPECT_EQ(h.state, kHookLeft) << "a layer that is no tab keeps its state";
        continue;
      }
      EXPECT_EQ(h.trigger, e == page ? 1 : 0) << "page " << page << " tab " << e;
      if (e != page) EXPECT_EQ(h.state, kHookIdle) << "page " << page << " tab " << e;
    }
  }
  EXPECT_EQ(HookOf(hooks, 111).trigger, 1);  // element 12 is left alone
  EXPECT_EQ(HookOf(hooks, 111).state, kHookOverRunning);
}

// The picture summary stands in for the message only until the scene moves
// on: a jump in the scene thread and the load of the next scene clear it; a
// jump in any other thread does not.
TEST(SaveFlow, TheSummaryIsClearedWhenTheSceneJumpsOrChanges) {
  SaveFixture f("flow_summary");
  EngineContext& ctx = f.ctx();
  ScriptBuilder jump;
  jump.Jump(1).Label(1).End();
  ScriptBuilder next;
  next.Op(0, 8).Str("Scenario\\s1.msc").End();
  struct Case {
    const char* what;
    int thread;
    ScriptBuilder& script;
    bool cleared;
  };
  const Case cases[] = {
      {"a jump in the save screen's thread", 4, jump, false},
      {"a jump in the scene thread", kSceneThread, jump, true},
      {"the game script loading the next scene", 2, next, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.display.saveSummary = "\x81\x45picture_r";
    ScriptThread& t = ctx.script.threads[size_t(c.thread)];
    ASSERT_TRUE(LoadScriptFromMemory(ctx, c.script.File(), t));
    RunThread(ctx, t, 0);
    EXPECT_EQ(ctx.display.saveSummary.empty(), c.cleared) << ctx.display.saveSummary;
  }
  // A save made now, with no scene turn, holds no summary of the old scene.
  ctx.script.threads[kSceneThread].running = 0;
  ASSERT_EQ(SaveGame(ctx, "scene000.dat"), 1);
  EXPECT_EQ(ctx.saves.saveImage[save_offset::kMessageText], 0);
  EXPECT_EQ(LoadI32(&ctx.saves.saveImage[save_offset::kSummaryFlag]), 1);
}

// Quitting through mode 102 writes system.dat; the next start reads it back.
TEST(SaveFlow, SettingsGlobalsAndReadFlagsSurviveAQuit) {
  SaveFixture f("flow_quit");
  f->systemData.textSpeed = 1;
  f->systemData.globalVars[9] = 10;
  f->systemData.readFlags[1250 * 3] = 0x80;
  WriteSystemDataAtQuit(f.ctx());
  auto next = std::make_unique<EngineContext>();
  InstallSaveGame(*next);
  next->script.config.saveFolder = f->script.config.saveFolder;
  next->services.save.loadSystemData(*next);
  EXPECT_EQ(next->systemData.textSpeed, 1);
  EXPECT_EQ(next->systemData.globalVars[9], 10);
  EXPECT_EQ(next->systemData.readFlags[1250 * 3], 0x80);
}

}  // namespace
}  // namespace tavok
