// The backlog inside the message window: opening over the waiting message,
// stepping through old messages, every way of leaving, and what leaving (or a
// system-menu request) puts back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/engine_context.h"
#include "graphics/display/display_hooks.h"
#include "graphics/display/display_setup.h"
#include "script/asm/assembler.h"
#include "script/dispatcher.h"
#include "script/loader.h"
#include "script/hooks/hook_registry.h"
#include "text/backlog_page.h"
#include "text/backlog_ring.h"
#include "text/message_engine.h"
#include "text/read_flags.h"
#include "ui/hooks/hook_wiring.h"
#include "ui/mode/mode_change.h"
#include "ui/mode/system_menu.h"

namespace tavok {
namespace {

void SetName(std::array<char, 4>& field, const char* s) { std::memcpy(field.data(), s, std::strlen(s) + 1); }

void SetVoice(EngineContext& ctx, const char* file) {
  SoundSystem& s = ctx.soundSystem;
  s.channelOn[kVoiceSlot] = 1;
  s.channelNames[kVoiceSlot].fill(0);
  std::strncpy(s.channelNames[kVoiceSlot].data(), file, kChannelNameBytes - 1);
}

constexpr int kOpenRoleLayer = 40;     // role 4: the hook armed while the backlog shows
constexpr int kButtonRoleLayer = 41;   // role 6: a backlog button shown while it shows

class WindowBacklogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = std::make_unique<EngineContext>();
    ASSERT_EQ(SetupDisplayOn(*ctx, nullptr), 1);
    InstallMessageWindow(*ctx);
    InstallModeChanges(*ctx);
    InstallEventHooks(*ctx);
    ctx->modes.engineState = kModeGame;
    ScriptConfig& c = ctx->script.config;
    c.charsPerLine = 40;
    c.maxLines = 4;
    c.colourTable[0] = {0xFFFFFFFF, 0xFF000000};  // unread text
    c.colourTable[5] = {0xFF80C0FF, 0xFF000040};  // the backlog's colours
    SetName(c.nameOpen, "[");
    SetName(c.nameClose, "]");
    ctx->text.window.textBacklogColour = 5;
    ctx->text.window.fontSize = ctx->text.window.baseFontSize = 24;
    ctx->systemData.backlogInWindow = 1;
    ctx->systemData.textSpeed = 0;  // typed whole in a frame
    ctx->systemData.middleClickFunction = 0;  // the in-game menu, not skipping
    ctx->hooks.roles[4] = kOpenRoleLayer;
    ctx->hooks.roles[6] = kButtonRoleLayer;
    ctx->script.threads[kSceneThread].running = 1;  // the story waits at message 3
  }

  // Three messages logged, the third typed out and waiting for a click.
  void ThreeMessages(const char* third = "[Aki]three") {
    SetVoice(*ctx, "v1.wav");
    StartMessage(*ctx, "[Aki]one", 11, 1);
    StartMessage(*ctx, "two", 12, 1);
    SetVoice(*ctx, "v3.wav");
    StartMessage(*ctx, third, 13, 1);
    Frame();
    ASSERT_EQ(ctx->text.message.clickWait, 1);
  }

  // The tick's two message calls.
  void Frame() {
    UpdateMessageText(*ctx);
    UpdateMessageWindow(*ctx);
  }

  std::string Shown() const { return ctx->text.message.displayText.data(); }
  std::string PendingVoice() const {
    const SoundSystem& s = ctx->soundSystem;
    return s.channelOn[kVoiceSlot] ? s.channelNames[kVoiceSlot].data() : "";
  }
  int32_t OpenRoleTrigger() { return HookOf(ctx->hooks, kOpenRoleLayer).trigger; }
  int32_t ButtonVisible() { return ctx->display.layers[size_t(kButtonRoleLayer)].visible; }

  std::unique_ptr<EngineContext> ctx;
};

TEST_F(WindowBacklogTest, ThreeMessagesShowTheSecondThenTheFirstAndStepForwardLeaves) {
  ThreeMessages();
  SetMenuFlagsForMode(*ctx, kModeGame);
  EnterMode(*ctx, kModeBacklog);
  EXPECT_EQ(ctx->script.backlogMode, 1);
  EXPECT_EQ(ctx->modes.engineState, kModeGame);  // the mode does not change
  EXPECT_EQ(OpenRoleTrigger(), 1);
  EXPECT_EQ(ButtonVisible(), 1);
  EXPECT_EQ(ctx->ui.menuState.saveEnabled, 0);

  Frame();
  EXPECT_EQ(Shown(), "two");
  EXPECT_EQ(ctx->text.message.currentColours.text & 0xFFFFFF, 0x80C0FFu) << "the backlog's colours";
  EXPECT_EQ(PendingVoice(), "");
  EXPECT_STREQ(ctx->soundSystem.channelNames[kVoiceSlot].data(), "") << "the voice button finds no voice to play";
  Frame();  // typed whole at once
  EXPECT_EQ(ctx->text.message.textEnded, 1);

  ctx->input.wheelUp = 1;
  Frame();
  EXPECT_EQ(Shown(), "[Aki]one");
  EXPECT_EQ(PendingVoice(), "v1.wav") << "the old message's voice is the one its button replays";
  ctx->input.wheelUp = 1;
  Frame();
  EXPECT_EQ(Shown(), "[Aki]one") << "held at the oldest entry";

  ctx->input.wheelDown = 1;
  Frame();
  EXPECT_EQ(Shown(), "two");
  ctx->input.wheelDown = 1;
  Frame();
  EXPECT_EQ(ctx->script.backlogMode, 0);
  EXPECT_EQ(Shown(), "[Aki]three") << "the waiting message is back";
  EXPECT_EQ(ctx->text.message.messageId, 13);
  EXPECT_EQ(ctx->text.message.clickWait, 1) << "typed whole: the reader goes on from its click wait";
  EXPECT_EQ(ctx->text.message.currentColours.text & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(PendingVoice(), "v3.wav");
  EXPECT_EQ(ctx->modes.messageActive, 1);
  EXPECT_EQ(OpenRoleTrigger(), 0);
  EXPECT_EQ(ButtonVisible(), 0);
  EXPECT_EQ(ctx->ui.menuState.saveEnabled, 1) << "the menu bar's save comes back with the story";
  EXPECT_EQ(ctx->ui.menuState.jumpEnabled, 1);
  EXPECT_EQ(BacklogCount(*ctx), 3) << "nothing shown in the backlog is logged again";

  Frame();  // an ordinary click ends the message now
  ctx->input.leftDown = 1;
  Frame();
  EXPECT_EQ(ctx->modes.messageActive, 0);
}

TEST_F(WindowBacklogTest, AnyClickOrBlockedKeyLeavesAndTheClickIsSpent) {
  struct Case {
    const char* what;
    int32_t InputRecord::*press;
    int closePending;
  } cases[] = {
      {"primary", &InputRecord::leftDown, 0},
      {"middle", &InputRecord::middlePress, 0},
      {"secondary", &InputRecord::rightPress, 0},
      {"blocked key", nullptr, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    ThreeMessages();
    EnterMode(*ctx, kModeBacklog);
    ctx->input.wheelUp = 1;
    Frame();
    ASSERT_EQ(Shown(), "[Aki]one") << c.what;
    if (c.press) ctx->input.*c.press = 1;
    ctx->script.backlogClosePending = c.closePending;
    Frame();
    EXPECT_EQ(ctx->script.backlogMode, 0) << c.what;
    EXPECT_EQ(ctx->script.backlogClosePending, 0) << c.what;
    EXPECT_EQ(Shown(), "[Aki]three") << c.what;
    EXPECT_EQ(ctx->modes.messageActive, 1) << c.what << ": the click does not end the waiting message";
    if (c.press) EXPECT_EQ(ctx->input.*c.press, 0) << c.what << ": nothing else acts on it";
  }
}

TEST_F(WindowBacklogTest, WithoutASceneTheNewestIsOldToo) {
  ThreeMessages();
  ctx->script.threads[kSceneThread].running = 0;
  EnterMode(*ctx, kModeBacklog);
  Frame();
  EXPECT_EQ(Shown(), "[Aki]three");
  ctx->input.wheelDown = 1;
  Frame();
  EXPECT_EQ(ctx->script.backlogMode, 0);
  EXPECT_EQ(OverlayGroupShown(*ctx, 0), 0) << "no story message: the window goes";
}

TEST_F(WindowBacklogTest, RefusedWithFewerThanTwoEntriesOrWhenAlreadyShown) {
  StartMessage(*ctx, "only", 1, 1);
  EnterMode(*ctx, kModeBacklog);
  EXPECT_EQ(ctx->script.backlogMode, 0);
  StartMessage(*ctx, "second", 2, 1);
  EnterMode(*ctx, kModeBacklog);
  ASSERT_EQ(ctx->script.backlogMode, 1);
  Frame();
  ctx->input.wheelUp = 1;  // no second opening: the wheel steps instead
  Frame();
  EXPECT_EQ(ctx->text.backlog.windowPos, 0);
}

TEST_F(WindowBacklogTest, ScriptScrollStepsAndAsksToLeavePastTheNewestOldEntry) {
  ThreeMessages();
  EnterMode(*ctx, kModeBacklog);
  Frame();
  ScrollBacklogPage(*ctx, -1);
  ScrollBacklogPage(*ctx, -1);  // already at the oldest
  EXPECT_EQ(ctx->text.backlog.windowPos, 0);
  Frame();
  EXPECT_EQ(Shown(), "[Aki]one");
  ScrollBacklogPage(*ctx, 1);
  EXPECT_EQ(ctx->script.backlogClosePending, 0);
  ScrollBacklogPage(*ctx, 1);
  EXPECT_EQ(ctx->script.backlogClosePending, 1);
  Frame();
  EXPECT_EQ(ctx->script.backlogMode, 0);
  EXPECT_EQ(Shown(), "[Aki]three");
}

// A choice made of text links waits while the reader looks back; once back it
// must still be clickable.
TEST_F(WindowBacklogTest, TheWaitingChoiceKeepsItsLinks) {
  ThreeMessages("pick [Yes,*1,*2,*3]");
  ASSERT_EQ(ctx->text.message.linkCount, 1);
  EnterMode(*ctx, kModeBacklog);
  Frame();
  Frame();
  EXPECT_EQ(ctx->text.message.linkCount, 0) << "an old message's links are not live";
  ctx->input.rightPress = 1;
  Frame();
  ASSERT_EQ(ctx->script.backlogMode, 0);
  EXPECT_EQ(ctx->text.message.linkCount, 1);
}

// A system-menu request ends the window backlog, whether its routine opens or
// is refused; the story must not come back to an old message standing in for
// the waiting one, nor keep the buttons.
TEST_F(WindowBacklogTest, ASystemMenuRequestPutsTheWaitingMessageBack) {
  const struct Case {
    int routine;
    bool opens;
  } cases[] = {{1, true}, {7, false} /* no entry */, {4, false} /* no quick save */};
  for (const Case& c : cases) {
    SetUp();
    ThreeMessages();
    ctx->ui.systemMenuEntries[1] = 4;
    EnterMode(*ctx, kModeBacklog);
    Frame();
    ctx->input.wheelUp = 1;
    Frame();
    ASSERT_EQ(Shown(), "[Aki]one");
    OpenSystemMenu(*ctx, c.routine);
    EXPECT_EQ(ctx->modes.engineState, c.opens ? kModeSystemMenu : kModeGame) << c.routine;
    EXPECT_EQ(ctx->script.backlogMode, 0) << c.routine;
    EXPECT_EQ(OpenRoleTrigger(), 0) << c.routine;
    EXPECT_EQ(ButtonVisible(), 0) << c.routine;
    EXPECT_EQ(Shown(), "[Aki]three") << c.routine;
    EXPECT_EQ(ctx->text.message.messageId, 13) << c.routine;
    Frame();
    EXPECT_EQ(Shown(), "[Aki]three") << c.routine << ": no old message comes back on the next update";
  }
}

// The jump to unread text run by a script while the backlog shows in the
// window (the system menu ends that backlog first, a button's routine does
// not): the backlog stays on its old entry, and leaving it comes back to the
// message the jump found.
TEST_F(WindowBacklogTest, AJumpUnderTheBacklogRedrawsItAndLeavingShowsTheMessageFound) {
  const struct Case {
    const char* what;
    bool fiveRead;
    int32_t entries;    // after the jump: the three, its note, the message found
    const char* after;  // the window once the backlog is left ("": hidden)
  } cases[] = {{"stops at message 5", false, 5, "five"}, {"no unread text: the scene ends", true, 4, ""}};
  for (const Case& c : cases) {
    SetUp();
    ThreeMessages();
    ScriptThread& scene = ctx->script.threads[kSceneThread];
    scriptasm::AsmResult s = scriptasm::Assemble("    msg.show 4, \"four\"\n    msg.show 5, \"five\"\n    end\n", "s.s");
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(LoadScriptFromMemory(*ctx, s.bytes, scene));
    MarkRead(ctx->systemData, 0, 4);  // 4 passes unseen
    if (c.fiveRead) MarkRead(ctx->systemData, 0, 5);
    EnterMode(*ctx, kModeBacklog);
    Frame();
    ctx->input.wheelUp = 1;
    Frame();
    ASSERT_EQ(Shown(), "[Aki]one");

    scriptasm::AsmResult jump = scriptasm::Assemble("    jump.unread\n    end\n", "j.s");
    ASSERT_TRUE(jump.ok);
    ScriptThread& runner = ctx->script.threads[3];
    ASSERT_TRUE(LoadScriptFromMemory(*ctx, jump.bytes, runner));
    RunThread(*ctx, runner, 0);
    EXPECT_EQ(scene.running, c.fiveRead ? 0 : 1) << c.what;
    EXPECT_EQ(ctx->script.backlogMode, 1) << c.what << ": the jump leaves the backlog shown";
    ASSERT_EQ(BacklogCount(*ctx), c.entries) << c.what;

    Frame();
    EXPECT_EQ(Shown(), "[Aki]one") << c.what << ": the backlog's entry is drawn again";
    EXPECT_EQ(ctx->text.message.currentColours.text & 0xFFFFFF, 0x80C0FFu) << c.what;
    EXPECT_EQ(OverlayGroupShown(*ctx, 0), 1) << c.what;
    ctx->input.rightPress = 1;
    Frame();
    EXPECT_EQ(ctx->script.backlogMode, 0) << c.what;
    if (*c.after) {
      EXPECT_EQ(Shown(), c.after) << c.what << ": the message the jump found waits, not an older one";
      EXPECT_EQ(ctx->text.message.messageId, 5) << c.what;
      EXPECT_EQ(ctx->modes.messageActive, 1) << c.what;
    } else {
      EXPECT_EQ(OverlayGroupShown(*ctx, 0), 0) << c.what << ": no story message: the window goes";
    }
  }
}

}  // namespace
}  // namespace tavok
