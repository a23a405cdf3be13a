// What the rest of the engine does to hooks once they are wired: the skip
// button's trigger from the flow commands, re-arming after a new game script,
// mode changes ending auto and skip mode, and a click on a choice layer
// closing the message.
#include "script/hooks/hook_registry.h"
#include "tests/ui_hooks/hook_fixture.h"
#include "text/reading_modes.h"
#include "ui/mode/system_menu.h"

namespace tavok::testing {
namespace {

class HookWiring : public HookFixture {
 protected:
  void SetUp() override {
    HookFixture::SetUp();
    ctx->hooks.roles[kRoleAuto] = 40;
    ctx->hooks.roles[kRoleSkip] = 41;
  }
};

TEST_F(HookWiring, FlowAndConfigurationReachTheSkipAndAutoButtons) {
  ASSERT_NE(ctx->script.hooks.triggerSkipHook, nullptr);
  ctx->script.hooks.triggerSkipHook(*ctx);
  EXPECT_EQ(Hook(42).trigger, 1);

  Hook(42).trigger = 0;
  ctx->modes.autoMode = 1;
  ctx->script.hooks.rearmAutoSkipHooks(*ctx);
  EXPECT_EQ(Hook(41).trigger, 1) << "auto mode on: its button shows it again";
  EXPECT_EQ(Hook(42).trigger, 0) << "skip mode off";
}

TEST_F(HookWiring, ForcedAutoModeRunsTheButtonsLeaveRoutines) {
  Script(R"(
    hook.on 41, 0, autoRests
    hook.on 42, 0, skipRests
    end
autoRests: assign s1 += 1
    end
skipRests: assign s2 += 1
    end
)");
  InstallReadingModes(*ctx);  // flow command 55
  ctx->modes.engineState = kModeGame;
  Script("    auto.forced 1, 0, 0\n    end\n");
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 1);
}

TEST_F(HookWiring, OpeningTheSystemMenuEndsAutoModeAndItsButton) {
  ctx->modes.autoMode = 1;
  for (int layer : {41, 42}) {
    Hook(layer).trigger = 1;
    Hook(layer).state = kHookTriggered;
  }
  OpenSystemMenu(*ctx, 3);
  EXPECT_EQ(ctx->modes.autoMode, 0);
  EXPECT_EQ(Hook(41).trigger, 0);
  EXPECT_EQ(Hook(41).state, kHookIdle);
  EXPECT_EQ(Hook(42).trigger, 1) << "skip mode was off: its button keeps its state";
}

int messageClears = 0;
void CountClear(EngineContext&) { ++messageClears; }

TEST_F(HookWiring, AClickOnAMainGroupLayerClosesTheMessage) {
  struct Case {
    const char* groupCommand;
    int clears;
  };
  for (Case c : {Case{"", 1}, Case{"cfg.group2 10, 10\n", 0}}) {
    TearDown();
    SetUp();
    messageClears = 0;
    ctx->ui.modeHooks.clearMessageText = &CountClear;
    Script(std::string(c.groupCommand) +
           "    lay.load 10, \"box.mgr\"\n    lay.visible 10, 1\n    hook.on 10, 2, picked\n    end\npicked: end\n");
    Pass(5, 5, true);
    EXPECT_EQ(Scene().running, 1) << c.groupCommand << "the click is taken either way";
    EXPECT_EQ(messageClears, c.clears) << c.groupCommand;
  }
}

}  // namespace
}  // namespace tavok::testing
