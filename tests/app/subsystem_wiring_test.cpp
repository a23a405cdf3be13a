// The services lower layers call: complete from construction, found out when
// a member is cleared, and replaced by the subsystems the wiring installs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/subsystem_wiring.h"
#include "engine/engine_context.h"
#include "save/game/save_game.h"
#include "script/flow_commands.h"
#include "tests/save/lzf_file.h"
#include "tests/save/scratch_game.h"

namespace tavok {
namespace {

TEST(Services, AFreshRecordIsCompleteAndAClearedMemberIsNamed) {
  Services s;
  EXPECT_EQ(MissingService(s), "");
  s.display.layerCellAnimActive = nullptr;
  EXPECT_EQ(MissingService(s), "display member 0");
  s = Services{};
  s.movie.closeMovie = nullptr;
  EXPECT_EQ(MissingService(s), "movie member 1");
}

TEST(Services, TheWiringReplacesTheFallbacksOfBuiltSubsystems) {
  auto ctx = std::make_unique<EngineContext>();
  const Services fallbacks;
  InstallSubsystems(*ctx);
  const Services& s = ctx->services;
  EXPECT_EQ(MissingService(s), "");
  EXPECT_NE(s.display.layerCellAnimActive, fallbacks.display.layerCellAnimActive);
  EXPECT_NE(s.display.setGroupRange, fallbacks.display.setGroupRange);
  EXPECT_NE(s.sound.startMessageVoice, fallbacks.sound.startMessageVoice);
  EXPECT_NE(s.sound.pauseAllChannels, fallbacks.sound.pauseAllChannels);
  EXPECT_NE(s.sound.pausePlayingEffects, fallbacks.sound.pausePlayingEffects);
  EXPECT_NE(s.save.quickSaveExists, fallbacks.save.quickSaveExists);
  EXPECT_NE(s.display.updateLayers, fallbacks.display.updateLayers);
  EXPECT_NE(s.text.textPenPosition, fallbacks.text.textPenPosition);
  EXPECT_NE(s.text.windowVisible, fallbacks.text.windowVisible);
  EXPECT_NE(s.modes.enterMode, fallbacks.modes.enterMode);
  EXPECT_NE(s.app.setFramePeriod, fallbacks.app.setFramePeriod);
  // Flow commands whose providers enable them.
  EXPECT_NE(ctx->script.flowCommands[12], DefaultFlowCommands()[12]);
  EXPECT_NE(ctx->script.flowCommands[23], DefaultFlowCommands()[23]);
}

// System-menu routine 4 opens over a quick save that loads, through the
// wired save subsystem; without one, or over one that does not load, it is
// refused, and the request still ends auto mode, skip mode, the window
// backlog and the jump to unread text.
TEST(Services, TheQuickSaveRoutineOpensOnlyOverAQuickSaveThatLoads) {
  test::ScratchGame game("quick_routine");
  auto ctx = std::make_unique<EngineContext>();
  InstallSubsystems(*ctx);
  std::snprintf(ctx->script.config.saveFolder.data(), ctx->script.config.saveFolder.size(), "save");
  ScriptName& scene = ctx->script.scriptNames[kSceneThread];  // a save names the scene it resumes
  std::snprintf(scene.data(), scene.size(), "Scenario\\s1.msc");
  ctx->ui.systemMenuEntries[4] = 40;
  const std::string quick = SlotFileName(kQuickSaveNumber);
  enum QuickSave { kNone, kDamaged, kSaved };
  const struct Case {
    const char* what;
    QuickSave file;
    bool opens;
  } cases[] = {{"no quick save", kNone, false}, {"a cut quick save", kDamaged, false}, {"a quick save", kSaved, true}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(game.game() / "save");
    if (c.file == kSaved) {
      ASSERT_EQ(SaveGame(*ctx, quick), 1);
    }
    if (c.file == kDamaged) {
      std::filesystem::create_directories(game.game() / "save");
      test::WriteBytes((game.game() / "save" / quick).string(), {1, 2, 3});
    }
    ctx->modes.engineState = kModeGame;
    ctx->modes.autoMode = ctx->modes.skipMode = ctx->modes.jumpToUnread = ctx->script.backlogMode = 1;
    ctx->services.modes.openSystemMenu(*ctx, 4);
    EXPECT_EQ(ctx->modes.engineState, c.opens ? kModeSystemMenu : kModeGame) << c.what;
    EXPECT_EQ(Thread(ctx->script, 3).running, c.opens ? 1 : 0) << c.what;
    if (c.opens) {
      EXPECT_EQ(Thread(ctx->script, 3).cursor, 40u);
      EXPECT_EQ(ctx->ui.openMenuRoutine, 4);
    }
    EXPECT_EQ(ctx->modes.autoMode, 0) << c.what;
    EXPECT_EQ(ctx->modes.skipMode, 0) << c.what;
    EXPECT_EQ(ctx->modes.jumpToUnread, 0) << c.what;
    EXPECT_EQ(ctx->script.backlogMode, 0) << c.what;
  }
}

// Without a backlog, a scroll is kept for when one exists.
TEST(Services, TheBacklogScrollFallbackKeepsTheAmount) {
  auto ctx = std::make_unique<EngineContext>();
  ctx->services.text.scrollBacklog(*ctx, 3);
  ctx->services.text.scrollBacklog(*ctx, -1);
  EXPECT_EQ(ctx->script.config.backlogScrollPending, 2);
}

}  // namespace
}  // namespace tavok
