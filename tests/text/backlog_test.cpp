// The backlog: what StartMessage logs, the engine's own note lines, and the
// full-screen page with its rows, scrolling and voice buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "text/backlog_page.h"
#include "text/backlog_ring.h"
#include "text/message_engine.h"
#include "ui/mode/mode_change.h"

namespace tavok {
namespace {

void SetName(std::array<char, 4>& field, const char* s) { std::memcpy(field.data(), s, std::strlen(s) + 1); }

void SetVoice(EngineContext& ctx, const char* file, std::initializer_list<const char*> queued = {}) {
  SoundSystem& s = ctx.soundSystem;
  s.channelOn[kVoiceSlot] = 1;
  std::strncpy(s.channelNames[kVoiceSlot].data(), file, kChannelNameBytes - 1);
  s.voiceQueueCount = 0;
  for (const char* q : queued) std::strncpy(s.voiceQueue[size_t(s.voiceQueueCount++)].data(), q, kChannelNameBytes - 1);
}

class BacklogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = std::make_unique<EngineContext>();
    ASSERT_EQ(SetupDisplayOn(*ctx, nullptr), 1);
    InstallMessageWindow(*ctx);
    ctx->modes.engineState = kModeGame;
    ScriptConfig& c = ctx->script.config;
    c.charsPerLine = 40;
    c.maxLines = 4;
    c.colourTable[0] = {0xFFFFFFFF, 0xFF000000};
    SetName(c.nameOpen, "[");
    SetName(c.nameClose, "]");
    ctx->systemData.textSpeed = 0;
    ctx->text.window.fontSize = ctx->text.window.baseFontSize = 24;
  }
  std::unique_ptr<EngineContext> ctx;
};

TEST_F(BacklogTest, StartMessageLogsTextSpeakerAndVoices) {
  SetVoice(*ctx, "v001", {"v002", "v003"});
  StartMessage(*ctx, "[Aki]hello", 1, 1);
  StartMessage(*ctx, "plain", 2, 1);  // no name: the set voice is dropped
  ASSERT_EQ(BacklogCount(*ctx), 2);
  const BacklogEntry* a = BacklogAt(*ctx, 0);
  EXPECT_EQ(a->text, "[Aki]hello");
  EXPECT_EQ(a->text.substr(size_t(a->bodyStart)), "hello");
  EXPECT_EQ(a->speaker, "Aki");
  EXPECT_EQ(a->voiceName, "Aki");
  EXPECT_EQ(a->voice, "v001");
  EXPECT_EQ(a->voices, (std::vector<std::string>{"v002", "v003"}));
  const BacklogEntry* b = BacklogAt(*ctx, 1);
  EXPECT_EQ(b->speaker, "");
  EXPECT_EQ(b->voice, "");
  EXPECT_EQ(BacklogAt(*ctx, 2), nullptr);
  EXPECT_EQ(BacklogAt(*ctx, -1), nullptr);
}

TEST_F(BacklogTest, WhatIsNotLogged) {
  struct Case {
    const char* text;
    int logIt;
    int backlogShown;
  } cases[] = {
      {"\\n", 1, 0},     // a bare line break
      {"_r", 1, 0},      // a bare line break, the other spelling
      {"again", 0, 0},   // shown again (loading, the backlog itself)
      {"old", 1, 1},     // while the backlog shows in the window
  };
  for (const Case& c : cases) {
    ctx->script.backlogMode = c.backlogShown;
    StartMessage(*ctx, c.text, 1, c.logIt);
    EXPECT_EQ(BacklogCount(*ctx), 0) << c.text;
  }
  ctx->script.backlogMode = 0;
  StartMessage(*ctx, "\\nx", 1, 1);  // a break with text after it is a message
  EXPECT_EQ(BacklogCount(*ctx), 1);
}

TEST_F(BacklogTest, NoteLineThroughTheVmHookAndClearing) {
  StartMessage(*ctx, "[Aki]one", 1, 1);
  ctx->services.text.appendBacklogNote(*ctx, "note");
  ASSERT_EQ(BacklogCount(*ctx), 2);
  const BacklogEntry* n = BacklogAt(*ctx, 1);
  EXPECT_EQ(n->text, "note");
  EXPECT_EQ(n->bodyStart, 0);
  EXPECT_TRUE(n->speaker.empty() && n->voiceName.empty() && n->voice.empty() && n->voices.empty());
  ctx->services.text.clearBacklog(*ctx);
  EXPECT_EQ(ctx->services.text.backlogCount(*ctx), 0);
}

TEST(BacklogBodyLines, MarkupAndWrapping) {
  struct Case {
    const char* body;
    int32_t lineBytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"ab\\ncd", 0, {"abcd"}},            // a click wait breaks no line, as in the window
      {"ab\\n\\rcd", 0, {"ab", "cd"}},
      {"ab_rcd", 0, {"ab", "cd"}},
      {"a\\w500b\\pc", 0, {"abc"}},        // waits and proceed marks are not drawn
      {"<base,ruby>!", 0, {"base!"}},       // ruby keeps its base
      {"[Yes,*10,*11]", 0, {"Yes"}},        // a link keeps its caption
      {"abcdef", 4, {"abcd", "ef"}},
      {"\x82\xA0\x82\xA2\x82\xA4", 4, {"\x82\xA0\x82\xA2", "\x82\xA4"}},  // never inside a character
      {"a\x82\xA0", 2, {"a", "\x82\xA0"}},
      {"x\\g12y\\qz", 0, {"xyqz"}},         // a gaiji is not drawn; an unknown escape draws its letter
      {"a\\rb", 0, {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(BacklogBodyLines(c.body, c.lineBytes), c.lines) << c.body;
}

class BacklogPageTest : public BacklogTest {
 protected:
  void SetUp() override {
    BacklogTest::SetUp();
    BacklogLayout& lay = ctx->script.config.backlogLayout;
    lay = {4, 20, 1, 20, 1, 40, 2};
    for (int k = 0; k < 4; ++k) {
      ctx->script.config.backlogRows[size_t(k)] = {1, 20, 100 * k + 20, 120, 100 * k + 20};
      ctx->hooks.backlogElements[size_t(k)] = {1, 50 + k};  // voice buttons on layers 51..54
    }
  }
  // Any text pixel in the band of row k.
  bool RowInked(int k) {
    CNxLayerSprite* page = ctx->display.pageSurface;
    for (int y = 100 * k + 15; y < 100 * k + 60; ++y)
      for (int x = 10; x < 300; ++x)
        if (*page->Pixel32(x, y) != 0) return true;
    return false;
  }
  int32_t Trigger(int k) { return HookOf(ctx->hooks, 50 + k).trigger; }
};

TEST_F(BacklogPageTest, FourRowsOverTwoEntries) {
  SetVoice(*ctx, "v001");
  StartMessage(*ctx, "[Aki]voiced", 1, 1);
  StartMessage(*ctx, "silent", 2, 1);
  ResetBacklogPage(*ctx);
  DrawBacklogPage(*ctx);
  EXPECT_EQ(BacklogFirstShownEntry(*ctx), 0);
  EXPECT_TRUE(RowInked(0));
  EXPECT_TRUE(RowInked(1));
  EXPECT_FALSE(RowInked(2));
  EXPECT_FALSE(RowInked(3));
  // The voice button is live (trigger clear) only on the row with a voice.
  EXPECT_EQ(Trigger(0), 0);
  EXPECT_EQ(Trigger(1), 1);
  EXPECT_EQ(Trigger(2), 1);
  EXPECT_EQ(Trigger(3), 1);
  EXPECT_EQ(ctx->text.backlog.pageDrawn, 1);
}

TEST_F(BacklogPageTest, ScrollingStopsAtTheEndsAndLeavesPastTheNewest) {
  for (int i = 0; i < 6; ++i) StartMessage(*ctx, "m" + std::to_string(i), i, 1);
  ResetBacklogPage(*ctx);
  DrawBacklogPage(*ctx);
  EXPECT_EQ(BacklogFirstShownEntry(*ctx), 2);  // entries 2..5
  for (int i = 0; i < 5; ++i) {
    ctx->input.wheelUp = 1;
    EXPECT_FALSE(ScrollBacklogPageByInput(*ctx));
    EXPECT_EQ(ctx->input.wheelUp, 0);
  }
  EXPECT_EQ(BacklogFirstShownEntry(*ctx), 0);  // held at the oldest
  EXPECT_EQ(ctx->text.backlog.pageEnd, 4);
  ctx->input.wheelDown = 1;
  EXPECT_FALSE(ScrollBacklogPageByInput(*ctx));
  EXPECT_EQ(BacklogFirstShownEntry(*ctx), 1);
  ScrollBacklogPage(*ctx, 5);  // the script's scroll: clamped to the newest
  EXPECT_EQ(ctx->text.backlog.pageEnd, 6);
  ctx->input.wheelDown = 1;
  EXPECT_TRUE(ScrollBacklogPageByInput(*ctx));  // already at the newest: leave
}

TEST_F(BacklogPageTest, EmptyBacklogDrawsNothingAndReplayFindsNoEntry) {
  ResetBacklogPage(*ctx);
  DrawBacklogPage(*ctx);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(RowInked(k));
  BacklogVoices v;
  EXPECT_FALSE(ctx->services.text.backlogEntryVoices(*ctx, 0, v));
}

// Entering mode 4 from the story: the full-screen page opens at the newest
// entry; the in-window form keeps the mode (tests/text/window_backlog_test.cpp).
TEST_F(BacklogTest, EnteringTheBacklogFromTheStory) {
  InstallModeChanges(*ctx);
  StartMessage(*ctx, "one", 1, 1);
  StartMessage(*ctx, "two", 2, 1);
  ctx->systemData.backlogInWindow = 1;
  EnterMode(*ctx, kModeBacklog);
  EXPECT_EQ(ctx->script.backlogMode, 1);
  EXPECT_EQ(ctx->modes.engineState, kModeGame);
  EXPECT_EQ(ctx->modes.screenActive, 0);
  ctx->services.text.closeWindowBacklog(*ctx);
  ctx->systemData.backlogInWindow = 0;
  EnterMode(*ctx, kModeBacklog);
  EXPECT_EQ(ctx->modes.engineState, kModeBacklog);
  EXPECT_EQ(ctx->modes.screenActive, 1);
  EXPECT_EQ(ctx->modes.screenReturnMode, kModeGame);
  EXPECT_EQ(ctx->text.backlog.pageEnd, 2);
  EXPECT_EQ(ctx->text.backlog.pageDrawn, 0);
  EnterMode(*ctx, kModeGame);  // back: the story and its backlog are kept
  EXPECT_EQ(ctx->modes.engineState, kModeGame);
  EXPECT_EQ(BacklogCount(*ctx), 2);
}

// A right click in the save screen returns the way the tick does it
// (EnterMode of the mode it was opened from): the story is a detour away,
// with its waiting message, its backlog and the game's menu items back.
TEST_F(BacklogTest, TheSaveScreensReturnKeepsTheStory) {
  InstallModeChanges(*ctx);
  StartMessage(*ctx, "[Aki]one", 1, 1);
  StartMessage(*ctx, "two", 2, 1);
  ScriptThread& scene = ctx->script.threads[kSceneThread];
  scene.running = 1;
  scene.cursor = 40;
  EnterMode(*ctx, kModeSave);
  ASSERT_EQ(ctx->modes.engineState, kModeSave);
  EXPECT_EQ(ctx->ui.menuState.jumpEnabled, 0);
  EnterMode(*ctx, ctx->modes.screenReturnMode);
  EXPECT_EQ(ctx->modes.engineState, kModeGame);
  EXPECT_EQ(ctx->modes.screenActive, 0);
  EXPECT_EQ(ctx->modes.messageActive, 1);
  EXPECT_STREQ(ctx->text.message.displayText.data(), "two");
  EXPECT_EQ(ctx->text.message.messageId, 2);
  EXPECT_EQ(BacklogCount(*ctx), 2);
  EXPECT_EQ(scene.running, 1);
  EXPECT_EQ(scene.cursor, 40u);
  EXPECT_EQ(ctx->ui.menuState.saveEnabled, 1);
  EXPECT_EQ(ctx->ui.menuState.jumpEnabled, 1);
}

}  // namespace
}  // namespace tavok
