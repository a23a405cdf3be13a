// The full-screen backlog through whole ticks: the screen's script sets its
// buttons up in its first turn, and the frame that draws the page is the
// frame those buttons first take part in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "app/app_state.h"
#include "app/frame_pacer.h"
#include "app/subsystem_wiring.h"
#include "app/tick.h"
#include "platform/headless/headless_platform.h"
#include "script/loader.h"
#include "tests/ui_hooks/hook_fixture.h"
#include "text/backlog_ring.h"
#include "text/message_engine.h"
#include "ui/mode/mode_change.h"

namespace tavok::testing {
namespace {

// Layer 20 of the screen group is row 1's voice button; its trigger routine
// (run when the row's entry has no voice) counts in s1.
constexpr const char* kBacklogScreen = R"(
    cfg.group3 20, 20
    lay.load 20, "box.mgr"
    lay.visible 20, 1
    hook.on 20, 3, silent
    hook.backlog_element 20, 1
    end
silent: assign s1 += 1
    end
)";

class BacklogScreen : public HookFixture {
 protected:
  void SetUp() override {
    HookFixture::SetUp();
    ctx->platform = &platform;
    ctx->app = &app;
    ctx->modes.windowActive = 1;
    InstallSubsystems(*ctx);
    SetFramePeriod(app.framePacer, 30);
    ScriptConfig& c = ctx->script.config;
    c.charsPerLine = 40;
    c.maxLines = 4;
    c.backlogEnabled = 1;
    c.backlogLayout = {1, 20, 1, 20, 1, 40, 2};
    c.backlogRows[0] = {1, 20, 20, 120, 20};
    ctx->systemData.textSpeed = 0;
    ctx->modes.engineState = kModeGame;
    alarm(20);  // a tick that never returns fails the test instead of hanging it
  }
  void TearDown() override {
    alarm(0);
    HookFixture::TearDown();
  }

  HeadlessPlatform platform{std::make_unique<VirtualClock>()};
  AppState app;
};

// Page Up opens the screen in one frame; the next runs the screen's script,
// which ends in its first turn, and draws the page (that frame ends after its
// mode step, as every frame after a mode change does). The frame after that
// is the screen's first full one: its hook pass must find the row's button
// already loaded, or the button stays blank for one more frame.
TEST_F(BacklogScreen, TheRowsButtonsTakePartInTheFirstFullFrame) {
  scriptasm::AsmResult r = scriptasm::Assemble(kBacklogScreen, "backlog.s");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  WriteFile("backlog.msc", r.bytes);
  std::snprintf(ctx->script.scriptNames[6].data(), ctx->script.scriptNames[6].size(), "backlog.msc");
  StartMessage(*ctx, "no voice", 1, 1);
  ASSERT_EQ(BacklogCount(*ctx), 1);

  ASSERT_EQ(Tick(*ctx), 1);  // Page Up seen up first: the next frame has its press
  platform.SetKey(Key::PageUp, true);
  ASSERT_EQ(Tick(*ctx), 1);
  platform.SetKey(Key::PageUp, false);
  ASSERT_EQ(ctx->modes.engineState, kModeBacklog);
  ASSERT_EQ(ctx->script.threads[6].running, 1);

  ASSERT_EQ(Tick(*ctx), 1);
  EXPECT_EQ(ctx->script.threads[6].running, 0);
  EXPECT_EQ(ctx->text.backlog.pageDrawn, 1);

  ASSERT_EQ(Tick(*ctx), 1);
  EXPECT_EQ(Var(1), 1) << "the voiceless row's button ran its trigger routine";
  ASSERT_EQ(Tick(*ctx), 1);
  EXPECT_EQ(Var(1), 1) << "and only once";
}

}  // namespace
}  // namespace tavok::testing
