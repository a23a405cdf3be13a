// Text links in messages: how the typewriter draws and registers them, which
// labels run when, how a running link holds the message, and the links of a
// message the jump to unread passes over.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine_context.h"
#include "script/asm/assembler.h"
#include "script/hooks/hook_registry.h"
#include "script/loader.h"
#include "tests/text/recording_output.h"
#include "text/message_engine.h"
#include "text/jump_to_unread.h"
#include "text/message_links.h"
#include "text/text_links.h"

namespace tavok {
namespace {

using testing::RecordingOutput;

// Steps a message window through whole frames and watches its text links from outside. The fixture
// loads a small scene whose labels do nothing but add to scene variables, so a variable's value
// tells how often a label ran. A test starts a message holding links written as
// [caption,show,hover,click], moves the pointer, calls Frame, and then reads the variables, the
// link records and the recorded draws. Pointer only stores a position; nothing reacts to it until
// the next Frame.
constexpr uint32_t kLinkColour = 0xFF00C000, kHoverColour = 0xFFC00000;

// Labels 10, 11, 12 count in s1, s2, s3; label 13 counts in s3 and then waits
// three frames; label 14 counts in s4.
constexpr const char* kSceneLabels = R"(
.label show 10
.label hover 11
.label click 12
.label slowClick 13
.label other 14
    end
show: assign s1 += 1
    end
hover: assign s2 += 1
    end
click: assign s3 += 1
    end
slowClick: assign s3 += 1
    wait 99, 0
    end
other: assign s4 += 1
    end
)";

class TextLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = std::make_unique<EngineContext>();
    auto out = std::make_unique<RecordingOutput>();
    // The raw pointer is taken before the move, because ctx owns the recorder from the next line
    // on. It stays valid only while ctx keeps this output.
    rec = out.get();
    ctx->text.output = std::move(out);
    ctx->modes.engineState = kModeGame;
    ctx->script.config.charsPerLine = 40;
    ctx->script.config.maxLines = 4;
    // Every entry starts as white on black, so a recorded draw in either link colour can only come
    // from entry 2 or 3, set next.
    for (auto& c : ctx->script.config.colourTable) c = {0xFFFFFFFF, 0xFF000000};
    ctx->script.config.colourTable[2] = {kLinkColour, 0xFF000000};
    ctx->script.config.colourTable[3] = {kHoverColour, 0xFF000000};
    MessageWindow& w = ctx->text.window;
    w.textX = 40;
    w.textY = 450;
    w.fontSize = w.baseFontSize = 22;
    w.linkColour = 2;
    w.linkHoverColour = 3;
    scriptasm::AsmResult r = scriptasm::Assemble(kSceneLabels, "scene.s");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
    ASSERT_TRUE(LoadScriptFromMemory(*ctx, r.bytes, Thread(ctx->script, kSceneThread)));
    // The links of these tests start at x 40, so the origin lies outside them and no hover label
    // runs before a test moves the pointer.
    Pointer(0, 0);
  }
  void Pointer(int x, int y) {
    ctx->input.x = x;
    ctx->input.y = y;
  }
  // One frame of the message window; `press` is a click edge with the button down.
  void Frame(bool press = false) {
    ++rec->frame;
    InputRecord& in = ctx->input;
    // Both fields are rewritten each frame: a plain Frame() releases the button, and a press lasts
    // for one frame unless the update clears it sooner.
    in.leftPress = press ? 1 : 0;
    in.leftDown = press ? 1 : 0;
    // Text goes first: it types the message and registers its links, which the window update then
    // finds in place within the same frame.
    UpdateMessageText(*ctx);
    UpdateMessageWindow(*ctx);
  }
  // Script variables count from 1 and the array from 0, so Var(1) reads s1 from sceneVars[0].
  int32_t Var(int n) const { return ctx->script.sceneVars[size_t(n - 1)]; }
  const TextLink& Link(int i) const { return ctx->text.links.records[size_t(i)]; }

  std::unique_ptr<EngineContext> ctx;
  RecordingOutput* rec = nullptr;
};

// "はい" in Shift-JIS.
const std::string kYes = "\x82\xCD\x82\xA2";

TEST_F(TextLinks, ACaptionWithThreeLabelsRunsThemAtTheRightMoments) {
  StartMessage(*ctx, "[" + kYes + ",*10,*11,*12]", 1, 1);
  Frame();
  ASSERT_EQ(ctx->text.message.linkCount, 1);
  ASSERT_FALSE(rec->draws.empty());
  EXPECT_EQ(rec->draws[0].text, kYes) << "drawn whole, at once";
  EXPECT_EQ(rec->draws[0].alpha, 255);
  EXPECT_EQ(rec->textColours[0], kLinkColour);
  const TextLink& link = Link(0);
  EXPECT_EQ(link.left, 40);
  EXPECT_EQ(link.top, 461);
  // Two full-width characters of size 22 are 44 wide, the same as four bytes at 11 each, so right
  // is 84 and bottom 483.
  EXPECT_EQ(link.right, 40 + 4 * 11);
  EXPECT_EQ(link.bottom, 461 + 22);
  EXPECT_EQ(Var(1), 1) << "shown: label 10";

  Pointer(84, 483);  // the bottom-right corner is inside
  Frame();
  EXPECT_EQ(Var(2), 1) << "entered: label 11";
  EXPECT_EQ(rec->textColours.back(), kHoverColour);
  Frame();
  EXPECT_EQ(Var(2), 1) << "once per entry";

  // One pixel past right (84), so this is the first x outside the link.
  Pointer(85, 470);
  Frame();
  EXPECT_EQ(Var(1), 2) << "left: label 10 again";
  EXPECT_EQ(rec->textColours.back(), kLinkColour);

  Pointer(50, 470);
  Frame();
  Frame(true);
  EXPECT_EQ(Var(3), 1) << "clicked: label 12";
  // Frame(true) set leftPress to 1 just before the updates, so a 0 here means they took the press.
  EXPECT_EQ(ctx->input.leftPress, 0) << "the press is the link's";
}

// With no caption there is nothing to draw or hover, yet the link is still registered. Ten frames
// leave ample time for a wrong second run to show in s1.
TEST_F(TextLinks, AnEmptyLinkRunsItsShowLabelOnce) {
  StartMessage(*ctx, "abc[,*10,,]\\n", 1, 1);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Link(0).left, Link(0).right) << "an empty rectangle";
}

TEST_F(TextLinks, TwoLinksOnALineHaveTheirOwnRectangles) {
  StartMessage(*ctx, "[ab,,*11,][cd,,*14,]", 1, 1);
  Frame();
  ASSERT_EQ(ctx->text.message.linkCount, 2);
  EXPECT_EQ(Link(1).left, Link(0).right) << "the second starts where the pen stopped";
  // Five pixels inside the second link. Its hover label counts in s4 and the first link's in s2,
  // so the two cannot be confused.
  Pointer(Link(1).left + 5, Link(1).top + 5);
  Frame();
  EXPECT_EQ(Var(4), 1);
  EXPECT_EQ(Var(2), 0) << "hovering one link leaves the other alone";
  EXPECT_EQ(Link(0).linkState, kLinkNormal);
}

// Label 12 ends without waiting, so the click label is finished in the frame of the click. Label
// 13, used in the next test, is the opposite case.
TEST_F(TextLinks, AChoiceClickAdvancesTheMessageOnceItsCodeIsDone) {
  StartMessage(*ctx, "[" + kYes + ",,,*12]", 1, 1);
  Frame();
  ASSERT_EQ(ctx->text.message.clickWait, 1);
  Pointer(50, 470);
  Frame();
  Frame(true);
  EXPECT_EQ(Var(3), 1);
  EXPECT_EQ(ctx->modes.messageActive, 0) << "the same click moves past the choice";
}

TEST_F(TextLinks, ALinkWhoseCodeRunsHoldsTheMessageAndIgnoresClicks) {
  StartMessage(*ctx, "[" + kYes + ",,,*13]", 1, 1);
  Frame();
  Pointer(50, 470);
  Frame();
  Frame(true);
  ASSERT_EQ(Var(3), 1);
  ASSERT_EQ(Link(0).linkState, kLinkClicked);
  // Releases the button, so that the following press is a fresh click and not the first one still
  // held.
  Frame(false);
  Frame(true);  // a click while the click label still runs
  EXPECT_EQ(ctx->modes.messageActive, 1) << "the reader cannot click past it";
  EXPECT_EQ(Var(3), 1) << "and it is no new click";
  // The label waits three frames, so five are enough. The bound makes a link that stays clicked
  // fail the next check and not loop forever.
  for (int i = 0; i < 5 && Link(0).linkState == kLinkClicked; ++i) Frame();
  EXPECT_NE(Link(0).linkState, kLinkClicked) << "back to the hit test once the code stopped";
  // The pointer has not moved off the link, so this press counts as a second click and s3 goes
  // from 1 to 2.
  Frame(true);
  EXPECT_EQ(Var(3), 2);
}

TEST_F(TextLinks, LinksOfAMessageShownFromTheBacklogAreDrawnButDead) {
  // Set before StartMessage, so the message is already typed under backlog mode and its links are
  // not registered.
  ctx->script.backlogMode = 1;
  StartMessage(*ctx, "[" + kYes + ",*10,*11,*12]", 1, 0);
  Frame();
  EXPECT_EQ(ctx->text.message.linkCount, 0);
  ASSERT_FALSE(rec->draws.empty());
  EXPECT_EQ(rec->draws[0].text, kYes);
  EXPECT_EQ(Var(1), 0);
}

TEST_F(TextLinks, APassedOverMessageRunsOnlyItsEmptyLinksShowLabels) {
  // Kept from before the call: had a label run on the scene thread itself, its cursor would have
  // moved.
  const uint32_t sceneCursor = Thread(ctx->script, kSceneThread).cursor;
  RunEmptyLinksOfPassedMessage(*ctx, "[,*13,,][" + kYes + ",*10,,][,*14,,]");
  EXPECT_EQ(Var(3), 1) << "run to its end, waits and all";
  EXPECT_EQ(Var(1), 0) << "a link with a caption does not run";
  EXPECT_EQ(Var(4), 1);
  EXPECT_EQ(Thread(ctx->script, kSceneThread).cursor, sceneCursor) << "copies ran, not the scene thread";
}

// Outside skipping, label 13 would hold the message for three frames. Here a single Frame must
// both finish the label and end the message.
TEST_F(TextLinks, WhileSkippingALinksCodeRunsToItsEndInOneFrame) {
  ctx->modes.skipMode = 1;
  StartMessage(*ctx, "[" + kYes + ",*13,,]", 1, 1);
  Frame();
  EXPECT_EQ(Var(3), 1);
  EXPECT_EQ(Link(0).linkThread.running, 0) << "its wait was not kept";
  EXPECT_EQ(ctx->modes.messageActive, 0) << "so the skipped message moves on in the same frame";
}

// The voice button (role 5) shows whether the message has a voice: its
// trigger is set for a message without one and cleared for a voiced one.
TEST_F(TextLinks, TheVoiceButtonIsTriggeredForAMessageWithoutAVoice) {
  ctx->hooks.roles[kRoleVoice] = 4;
  HookRecord& button = ctx->hooks.records[4];
  StartMessage(*ctx, "abc", 1, 1);
  EXPECT_EQ(button.trigger, 1);

  // Put in the triggered state by hand, so the idle state checked below has to come from the
  // second StartMessage.
  button.state = kHookTriggered;
  ScriptConfig& c = ctx->script.config;
  c.nameOpen = {'(', 0};
  c.nameClose = {')', 0};
  // Must be on before StartMessage, which decides the button's trigger from it.
  ctx->soundSystem.channelOn[kVoiceSlot] = 1;  // a voice file was set for this message
  StartMessage(*ctx, "(Mina)abc", 2, 1);
  EXPECT_EQ(button.trigger, 0);
  EXPECT_EQ(button.state, kHookIdle);
}

// A label needs the leading star, and its digits are read up to the first other character, so
// "*7x" gives 7. The highest number accepted is 2048; anything not accepted gives 0, which stands
// for no label.
TEST_F(TextLinks, FieldLabels) {
  struct Case {
    const char* field;
    int32_t label;
  };
  for (Case c : {Case{"*10", 10}, Case{"*2048", 2048}, Case{"*2049", 0}, Case{"10", 0}, Case{"*", 0},
                 Case{"", 0}, Case{"*7x", 7}})
    EXPECT_EQ(LinkFieldLabel(c.field), c.label) << c.field;
}

}  // namespace
}  // namespace tavok
