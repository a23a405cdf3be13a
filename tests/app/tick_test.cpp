// The tick and the main loop on the headless platform with the virtual clock,
// without a scenario: the rules that belong to the loop itself.
#include "app/tick.h"

#include <gtest/gtest.h>

#include "app/frame_pacer.h"
#include "app/main_loop.h"
#include "app/window_proc.h"
#include "app/app_state.h"
#include "engine/engine_context.h"
#include "platform/headless/headless_platform.h"

namespace tavok {
namespace {

// Holds an engine context wired to a headless platform, with `seen` recording the window events
// that platform delivers. The context only borrows the platform and the app state; `owned` is
// declared before ctx, so the platform outlives it.
struct TickFixture : ::testing::Test {
  HeadlessPlatform* platform = nullptr;
  std::unique_ptr<HeadlessPlatform> owned;
  std::unique_ptr<EngineContext> ctx = std::make_unique<EngineContext>();
  AppState app;
  std::vector<WindowEvent> seen;

  void SetUp() override { Make({}); }
  // May be called again within a test to swap in a platform with scripted events; the context, app
  // state and `seen` carry over.
  void Make(std::vector<ScriptedEvent> script) {
    owned = std::make_unique<HeadlessPlatform>(std::make_unique<VirtualClock>(), std::move(script));
    platform = owned.get();
    ctx->platform = platform;
    ctx->app = &app;
    platform->SetWindowProc([this](const WindowEvent& e) {
      // Recorded before it is handled, so `seen` keeps the order of delivery.
      seen.push_back(e);
      HandleWindowEvent(*ctx, e);
    });
    SetFramePeriod(ctx->app->framePacer, 30);
  }
  // Virtual time, which lets tests compare exact values such as 1 and 100.
  uint32_t Now() { return platform->clock().TimeMs(); }
};

TEST_F(TickFixture, InactiveWindowOnlySleepsOneMillisecond) {
  ctx->modes.windowActive = 0;
  ctx->systemData.runWhenInactive = 0;
  // A button is held down, so leftPress staying 0 shows that the tick skipped the input.
  platform->SetButton(MouseButton::Left, true);
  EXPECT_EQ(Tick(*ctx), 1);
  EXPECT_EQ(Now(), 1u);
  EXPECT_EQ(ctx->input.leftPress, 0) << "no input is read";
  EXPECT_EQ(ctx->app->framePacer.frameCount, 0) << "no frame is paced";
  EXPECT_FALSE(ctx->app->presentedThisTick);
  // Running while inactive: the frame runs, but the input is cleared.
  ctx->systemData.runWhenInactive = 1;
  // Set by hand, so the 0 below can only come from the tick clearing it.
  ctx->input.rightPress = 1;
  EXPECT_EQ(Tick(*ctx), 1);
  EXPECT_EQ(ctx->input.rightPress, 0);
  EXPECT_EQ(ctx->app->framePacer.frameCount, 1);
  EXPECT_TRUE(ctx->app->presentedThisTick);
}

TEST_F(TickFixture, QuitModeEndsTheLoopEvenWhenInactive) {
  ctx->modes.windowActive = 0;
  ctx->modes.engineState = kModeQuit;
  // The inactive window in the test above gets 1 from Tick; here the quit mode alone turns that
  // into 0.
  EXPECT_EQ(Tick(*ctx), 0);
}

TEST_F(TickFixture, ModeChangeFrameNeitherPacesNorPresents) {
  ctx->modes.windowActive = 1;
  ctx->modes.skipRestOfFrame = 1;
  EXPECT_EQ(Tick(*ctx), 1);
  // The tick uses the flag up, so it holds for one frame only.
  EXPECT_EQ(ctx->modes.skipRestOfFrame, 0);
  EXPECT_EQ(ctx->app->framePacer.frameCount, 0);
  EXPECT_FALSE(ctx->app->presentedThisTick);
}

TEST_F(TickFixture, LateFrameIsNotPresentedWhenFrameSkippingIsAllowed) {
  ctx->modes.windowActive = 1;
  // Two ordinary ticks give the pacer a running schedule to be late against.
  Tick(*ctx);
  Tick(*ctx);
  // At 30 frames per second a frame lasts about 33 ms, so a jump of 500 puts the next one far
  // behind.
  static_cast<VirtualClock&>(platform->clock()).Advance(500);
  ctx->modes.frameSkipAllowed = 1;
  Tick(*ctx);
  EXPECT_EQ(ctx->app->framePacer.onTime, 0);
  EXPECT_FALSE(ctx->app->presentedThisTick);
  static_cast<VirtualClock&>(platform->clock()).Advance(500);
  // Equally late as before, with only the permission changed: onTime is 0 both times, yet this
  // frame is presented.
  ctx->modes.frameSkipAllowed = 0;
  Tick(*ctx);
  EXPECT_EQ(ctx->app->framePacer.onTime, 0);
  EXPECT_TRUE(ctx->app->presentedThisTick);
}

TEST_F(TickFixture, RefusedFullScreenFallsBackToWindowNextFrame) {
  ctx->modes.windowActive = 1;
  Tick(*ctx);  // a first poll sees the key up
  platform->SetKey(Key::F5, true);
  Tick(*ctx);
  EXPECT_EQ(ctx->input.fullScreenKey, 0) << "consumed";
  EXPECT_EQ(ctx->systemData.fullScreen, 1) << "the choice is stored first";
  EXPECT_EQ(ctx->ui.menuState.fullScreen, 1);
  // Released, so the last tick has no new press and the return to 0 comes from the refusal.
  platform->SetKey(Key::F5, false);
  Tick(*ctx);
  EXPECT_EQ(ctx->systemData.fullScreen, 0) << "the headless screen refused it";
  EXPECT_EQ(ctx->ui.menuState.fullScreen, 0);
}

TEST_F(TickFixture, LoopHandlesEveryWaitingEventBeforeATick) {
  std::vector<ScriptedEvent> script;
  std::string error;
  ASSERT_TRUE(ParseScriptedInput("1 wheel 120\n1 deactivate\n1 activate\n3 wheel -120\n", script, &error)) << error;
  // Replaces the event-free platform from SetUp; it must come before the loop starts.
  Make(std::move(script));
  LoopOptions options;
  // Three frames are just enough to reach the event scripted for tick 3.
  options.maxFrames = 3;
  EXPECT_EQ(RunMainLoop(*ctx, options), LoopEnd::MaxFrames);
  EXPECT_EQ(ctx->app->tickNumber, 3u);
  // The first activation, then the three events of tick 1, then tick 3's wheel.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].type, WindowEventType::Activate);
  EXPECT_EQ(seen[1].type, WindowEventType::Wheel);
  EXPECT_EQ(seen[2].type, WindowEventType::Deactivate);
  EXPECT_EQ(seen[3].type, WindowEventType::Activate);
  EXPECT_EQ(seen[4].value, -120);
  // Tick 1 both deactivates and reactivates the window; the later event decides.
  EXPECT_EQ(ctx->modes.windowActive, 1);
  // The wheel stored by the window procedure reached tick 3's poll.
  EXPECT_EQ(ctx->input.wheelDown, 1);
  // Three paced frames at 30 per second: 0, +66, +99.
  EXPECT_EQ(Now(), 100u);
}

TEST_F(TickFixture, MinimisedWindowIsNotActivated) {
  // Events go straight to the handler here, without the platform or a tick. Activate is ignored
  // between Minimize and Restore, and Restore itself both clears windowMinimized and makes the
  // window active.
  HandleWindowEvent(*ctx, {WindowEventType::Minimize});
  HandleWindowEvent(*ctx, {WindowEventType::Activate});
  EXPECT_EQ(ctx->modes.windowActive, 0);
  HandleWindowEvent(*ctx, {WindowEventType::Restore});
  EXPECT_EQ(ctx->modes.windowActive, 1);
  EXPECT_EQ(ctx->app->windowMinimized, 0);
}

}  // namespace
}  // namespace tavok
