// The click-wait hooks of group 5 sub 4: the start routine runs when a click
// wait begins, the end routine when it ends, each to its end within the frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine_context.h"
#include "script/asm/assembler.h"
#include "script/dispatcher.h"
#include "script/loader.h"
#include "tests/text/recording_output.h"
#include "text/message_engine.h"

namespace tavok {
namespace {

constexpr char kScene[] = R"(
    msg.wait_hooks done, begin
    msg.show 1, "あ\nい"
    assign s3 = 1
    end
begin:
    assign s1 += 1
    end
done:
    assign s2 += 1
    end
)";

TEST(MessageWaitHooks, RunWhenAClickWaitBeginsAndEnds) {
  auto ctx = std::make_unique<EngineContext>();
  InstallMessageWindow(*ctx);
  ctx->text.output = std::make_unique<testing::RecordingOutput>();
  ctx->modes.engineState = kModeGame;
  ctx->script.config.charsPerLine = 40;
  ctx->script.config.maxLines = 4;
  ctx->systemData.textSpeed = 0;
  scriptasm::AsmResult code = scriptasm::Assemble(kScene, "scene.s");
  ASSERT_TRUE(code.ok) << (code.errors.empty() ? "" : code.errors[0].ToString());
  ScriptThread& t7 = ctx->script.threads[kSceneThread];
  ASSERT_EQ(LoadScriptFromMemory(*ctx, code.bytes, t7), 1);
  RunThread(*ctx, t7, 0);
  ASSERT_EQ(ctx->modes.messageActive, 1);
  auto& vars = ctx->script.sceneVars;
  auto tick = [&](bool click) {
    ctx->input.leftDown = click ? 1 : 0;
    UpdateMessageText(*ctx);
    UpdateMessageWindow(*ctx);
  };
  tick(false);  // typed up to "\n": the wait begins
  EXPECT_EQ(vars[0], 1);
  EXPECT_EQ(vars[1], 0);
  tick(false);  // still waiting: the start routine does not run again
  EXPECT_EQ(vars[0], 1);
  tick(true);  // the click ends the wait
  EXPECT_EQ(vars[1], 1);
  tick(false);  // typed to the end: the end wait begins
  EXPECT_EQ(vars[0], 2);
  tick(true);  // closes
  EXPECT_EQ(ctx->modes.messageActive, 0);
  EXPECT_EQ(vars[1], 2);
  EXPECT_EQ(vars[2], 0);  // the scene thread itself goes on only in its next turn
  RunThread(*ctx, t7, 0);
  EXPECT_EQ(vars[2], 1);
}

}  // namespace
}  // namespace tavok
