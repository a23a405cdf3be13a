// Group 5 commands and the window's reaction to input, on an engine context.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/engine_context.h"
#include "script/script_thread.h"
#include "tests/text/recording_output.h"
#include "text/message_commands.h"
#include "text/message_engine.h"

namespace tavok {
namespace {

using testing::RecordingOutput;

// Assembles the operand bytes of one command as the VM reads them. Each method appends to bytes
// and returns the object itself, so a test can write a whole command as one chain, sub-opcode
// first.
struct Code {
  std::vector<uint8_t> bytes;
  Code& Byte(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  // A number is a 0 byte followed by four bytes, lowest first: 450 becomes 00 C2 01 00 00. Going
  // through uint32_t keeps the shifts well defined for negative values.
  Code& Num(int32_t v) {
    Byte(0);
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
    return *this;
  }
  // A string has no leading 0 byte and no terminator; its length comes first as four bytes, lowest
  // first. The text in the show test below has length 6: two double-byte characters and the two
  // bytes of "\n".
  Code& Str(const std::string& s) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(s.size() >> (8 * i)));
    for (char c : s) Byte(static_cast<uint8_t>(c));
    return *this;
  }
};

class MessageCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = std::make_unique<EngineContext>();
    auto out = std::make_unique<RecordingOutput>();
    // Taken before the move, because the context owns the recorder from then on; rec only borrows
    // it.
    rec = out.get();
    ctx->text.output = std::move(out);
    ctx->modes.engineState = kModeGame;
    ctx->script.config.charsPerLine = 40;
    ctx->script.config.maxLines = 4;
    ctx->systemData.textSpeed = 0;
    for (auto& c : ctx->script.config.colourTable) c = {0xFFFFFFFF, 0xFF000000};
  }
  // Runs one group-5 command (sub-opcode onwards) on a thread of its own.
  int Run(const Code& code) {
    // A fresh thread each time, so neither the cursor nor the waiting flag of an earlier command
    // carries over.
    thread = ScriptThread{};
    thread.code = std::make_shared<const std::vector<uint8_t>>(code.bytes);
    thread.codeSize = static_cast<uint32_t>(code.bytes.size());
    thread.running = 1;
    return RunMessageCommand(*ctx, thread, 0);
  }
  // Text is updated before the window reacts to input, so what a click releases is typed in the
  // following tick.
  void Tick() {
    ++rec->frame;
    UpdateMessageText(*ctx);
    UpdateMessageWindow(*ctx);
    ctx->input.leftPress = 0;
  }
  // Two ticks, one down and one up: the release lets the next Click count as a new press, and the
  // second tick types what the first released.
  void Click() {
    ctx->input.leftDown = 1;
    Tick();
    ctx->input.leftDown = 0;
    Tick();
  }

  std::unique_ptr<EngineContext> ctx;
  RecordingOutput* rec = nullptr;
  ScriptThread thread;
};

// Layers and colours are numbered from 1 in the script and stored one less: layer 3 is kept as 2,
// and the last colour, 4, as linkHoverColour 3. In the second call 8 becomes textReadColour 7,
// then 33 is refused, so linkColour still holds 2 from the first call's 3.
TEST_F(MessageCommands, WindowLayoutChecksLayerAndColours) {
  EXPECT_EQ(Run(Code().Byte(1).Num(3).Num(40).Num(450).Num(22).Num(1).Num(2).Num(3).Num(4)), 1);
  const MessageWindow& w = ctx->text.window;
  EXPECT_EQ(w.textLayer, 2);
  EXPECT_EQ(w.textX, 40);
  EXPECT_EQ(w.textY, 450);
  EXPECT_EQ(w.fontSize, 22);
  EXPECT_EQ(w.baseFontSize, 22);
  EXPECT_EQ(w.linkHoverColour, 3);
  // A bad third colour fails; the fields before it are kept.
  EXPECT_EQ(Run(Code().Byte(1).Num(5).Num(1).Num(2).Num(20).Num(7).Num(8).Num(33).Num(1)), 0);
  EXPECT_EQ(w.textLayer, 4);
  EXPECT_EQ(w.textReadColour, 7);
  EXPECT_EQ(w.linkColour, 2);
  // A layer out of range fails this command, whereas the name layout below accepts one and stores
  // -1.
  EXPECT_EQ(Run(Code().Byte(1).Num(311).Num(0).Num(0).Num(0).Num(1).Num(1).Num(1).Num(1)), 0);
  EXPECT_EQ(Run(Code().Byte(9)), 0);
}

TEST_F(MessageCommands, NameLayoutTakesOutOfRangeLayersAsNone) {
  EXPECT_EQ(Run(Code().Byte(2).Num(0).Num(12).Num(5).Num(6).Num(18).Num(2).Num(3)), 1);
  const MessageWindow& w = ctx->text.window;
  EXPECT_EQ(w.nameLayer, -1);
  EXPECT_EQ(w.nameLayer2, 11);
  EXPECT_EQ(w.nameSize, 18);
  EXPECT_EQ(w.nameReadColour, 2);
  // The first colour, 4, is stored as 3 before the second, 0, fails the command.
  EXPECT_EQ(Run(Code().Byte(3).Num(4).Num(0)), 0);
  EXPECT_EQ(w.nameBacklogColour, 3);
  EXPECT_EQ(Run(Code().Byte(7).Byte(1).Byte(0)), 1);
  EXPECT_EQ(w.centerLines, 1);
  EXPECT_EQ(Run(Code().Byte(4).Num(1).Num(2049)), 0);
}

// Layout values beyond any screen are kept where typing cannot overflow:
// sizes to the largest cell, positions to 100,000 either way.
TEST_F(MessageCommands, LayoutValuesBeyondAnyScreenAreKeptInRange) {
  // Both calls still return 1: an oversized value is clamped, not refused, and a negative size
  // keeps its sign.
  const int32_t huge = 2000000000;
  EXPECT_EQ(Run(Code().Byte(1).Num(3).Num(huge).Num(-huge).Num(huge).Num(1).Num(2).Num(3).Num(4)), 1);
  EXPECT_EQ(Run(Code().Byte(2).Num(1).Num(2).Num(-huge).Num(huge).Num(-huge).Num(2).Num(3)), 1);
  const MessageWindow& w = ctx->text.window;
  EXPECT_EQ(w.textX, kMaxLayoutValue);
  EXPECT_EQ(w.textY, -kMaxLayoutValue);
  EXPECT_EQ(w.baseFontSize, kMaxTextSize);
  EXPECT_EQ(w.nameX, -kMaxLayoutValue);
  EXPECT_EQ(w.nameY, kMaxLayoutValue);
  EXPECT_EQ(w.nameSize, -kMaxTextSize);
}

TEST_F(MessageCommands, ShowHoldsTheThreadUntilTheReaderAdvances) {
  Run(Code().Byte(1).Num(1).Num(10).Num(20).Num(24).Num(1).Num(1).Num(1).Num(1));
  EXPECT_EQ(Run(Code().Byte(0).Num(77).Str("\x82\xA0\\n\x82\xA2")), 1);
  EXPECT_EQ(thread.waiting, 1);
  EXPECT_EQ(ctx->modes.messageActive, 1);
  EXPECT_EQ(ctx->text.message.messageId, 77);
  Tick();
  EXPECT_EQ(rec->draws.size(), 1u);
  Click();  // leaves the "\n" wait
  EXPECT_EQ(rec->draws.size(), 2u);
  EXPECT_EQ(ctx->modes.messageActive, 1);
  Click();  // closes
  EXPECT_EQ(ctx->modes.messageActive, 0);
}

// Ten ticks with the button down leave only the first "\n"; the second one still holds back the
// third character.
TEST_F(MessageCommands, HeldButtonIsOneClick) {
  Run(Code().Byte(0).Num(1).Str("\x82\xA0\\n\x82\xA2\\n\x82\xA4"));
  Tick();
  ctx->input.leftDown = 1;
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(rec->draws.size(), 2u);  // one advance only
  EXPECT_EQ(ctx->text.message.clickWait, 1);
}

TEST_F(MessageCommands, HiddenWindowStopsEverythingUntilAClickShowsIt) {
  ctx->systemData.rightClickFunction = 1;
  Run(Code().Byte(0).Num(1).Str("\x82\xA0\\n\x82\xA2"));
  ctx->input.rightPress = 1;
  Tick();
  EXPECT_EQ(ctx->text.windowVisible, 0);
  EXPECT_FALSE(rec->windowShown);
  EXPECT_EQ(ctx->input.rightPress, 0);  // consumed
  Click();                              // only shows the window again
  EXPECT_EQ(ctx->text.windowVisible, 1);
  EXPECT_TRUE(rec->windowShown);
  // Still one draw: had the click also left the "\n" wait, its second tick would have typed the
  // second character.
  EXPECT_EQ(rec->draws.size(), 1u);
  ctx->input.hideKey = 1;  // X or Space hides as well
  Tick();
  EXPECT_EQ(ctx->text.windowVisible, 0);
}

TEST_F(MessageCommands, NovelModeKeepsMessagesOnThePage) {
  EXPECT_EQ(Run(Code().Byte(5).Byte(1)), 1);
  Run(Code().Byte(0).Num(5).Str("\x82\xA0"));
  Run(Code().Byte(0).Num(6).Str("\x82\xA2"));
  EXPECT_EQ(ctx->text.novel.count, 2);
  EXPECT_EQ(ctx->text.novel.ids[1], 6);
  EXPECT_STREQ(ctx->text.novel.texts[1].data(), "\x82\xA2");
  EXPECT_EQ(Run(Code().Byte(6)), 1);
  EXPECT_EQ(ctx->text.novel.count, 0);
  // The single clear comes from command 6; starting the second message did not wipe the page.
  EXPECT_EQ(rec->clears.size(), 1u);
}

TEST_F(MessageCommands, NovelModeRecordsTheVoicesOfTheNextMessage) {
  InstallMessageWindow(*ctx);
  // From here rec no longer points at the output in use, so this test must not call Tick, which
  // writes through it.
  ctx->text.output = std::make_unique<RecordingOutput>();
  Run(Code().Byte(5).Byte(1));
  auto record = ctx->services.text.recordNovelVoice;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(ctx->services.text.novelMode(*ctx), 1);
  // The last argument 1 starts a message's voice list and 0 adds to it. The count leaves out the
  // first voice, so two files give 1.
  record(*ctx, "v_first", 1);
  record(*ctx, "v_second", 0);
  Run(Code().Byte(0).Num(1).Str("\x82\xA0"));
  // One message is on the page now, so this voice goes to slot 1, ahead of the message it belongs
  // to.
  record(*ctx, "v_next", 1);
  const NovelPage& page = ctx->text.novel;
  EXPECT_STREQ(page.voices[0].files[0].data(), "v_first");
  EXPECT_STREQ(page.voices[0].files[1].data(), "v_second");
  EXPECT_EQ(page.voices[0].count, 1);
  EXPECT_STREQ(page.voices[1].files[0].data(), "v_next");
  // Nine of these twenty fit after "v_next"; the other eleven are dropped.
  for (int i = 0; i < 20; ++i) record(*ctx, "more", 0);
  EXPECT_EQ(page.voices[1].count, 9);  // ten voices in all
}

// Only a text that is exactly one break is skipped; two waits in a row are logged although they
// show no character.
TEST(MessageLog, WaitAloneAndBreakAloneAreNotLogged) {
  EXPECT_FALSE(ShouldLogMessage("\\n"));
  EXPECT_FALSE(ShouldLogMessage("_r"));
  EXPECT_TRUE(ShouldLogMessage("\\n\\n"));
  EXPECT_TRUE(ShouldLogMessage("\x82\xA0\\n"));
}

}  // namespace
}  // namespace tavok
