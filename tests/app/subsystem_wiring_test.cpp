// The services lower layers call: complete from construction, found out when
// a member is cleared, and replaced by the subsystems the wiring installs.
#include <gtest/gtest.h>

#include <memory>

#include "app/subsystem_wiring.h"
#include "engine/engine_context.h"
#include "script/flow_commands.h"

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
  EXPECT_NE(s.text.textPenPosition, fallbacks.text.textPenPosition);
  EXPECT_NE(s.text.windowVisible, fallbacks.text.windowVisible);
  EXPECT_NE(s.modes.enterMode, fallbacks.modes.enterMode);
  EXPECT_NE(s.app.setFramePeriod, fallbacks.app.setFramePeriod);
  // Flow commands whose providers enable them.
  EXPECT_NE(ctx->script.flowCommands[12], DefaultFlowCommands()[12]);
  EXPECT_NE(ctx->script.flowCommands[23], DefaultFlowCommands()[23]);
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
