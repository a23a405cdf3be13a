// The settings dialog driven through a scripted DialogUi: which page opens,
// the live sound preview and its undoing, and what OK commits.
#include "app/settings_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "app/app_state.h"
#include "platform/core/cp932.h"
#include "engine/engine_context.h"
#include "script/scenario.h"
#include "sound/sound_voice.h"

namespace tavok {
namespace {

// Plays the player's part: before a frame the test says which controls to
// change; the frame records every control it saw with its enabled state.
class ScriptedUi : public DialogUi {
 public:
  std::map<std::string, int> set;  // control id -> value the player gives it
  std::set<std::string> press;     // buttons pressed in the next frame
  int selectTab = -1;

  std::map<std::string, int> seen;  // control id -> value shown
  std::map<std::string, bool> enabled;
  std::vector<std::string> comboItems;  // items of the last combo drawn
  std::vector<uint8_t> swatch;

  void BeginFrame() { seen.clear(), enabled.clear(), swatch.clear(); }

  int Tabs(const std::vector<std::string>&, int select) override {
    if (selectTab >= 0) select = selectTab, selectTab = -1;
    if (select >= 0) shownTab_ = select;
    return shownTab_;
  }
  void Group(const std::string&) override {}
  void Footer() override {}
  bool Slider(const std::string& label, int& v, int, int, const std::string&, const std::string&,
              bool on) override {
    return Control(label, v, on);
  }
  bool Check(const std::string& label, int& v, bool on) override { return Control(label, v, on); }
  bool RadioPair(const std::string& id, int& v, const std::string&, const std::string&) override {
    return Control(id, v, true);
  }
  bool Combo(const std::string& label, int& i, const std::vector<std::string>& items) override {
    comboItems = items;
    return Control(label, i, true);
  }
  bool List(const std::string& label, int& i, const std::vector<std::string>&) override {
    return Control(label, i, true);
  }
  bool Button(const std::string& label, bool on) override {
    enabled[label] = on;
    return on && press.erase(label) > 0;
  }
  void Swatch(uint8_t r, uint8_t g, uint8_t b) override { swatch = {r, g, b}; }
  void SameLine() override {}

 private:
  bool Control(const std::string& id, int& v, bool on) {
    enabled[id] = on;
    auto it = set.find(id);
    bool changed = false;
    if (it != set.end() && on) {
      changed = v != it->second;
      v = it->second;
      set.erase(it);
    }
    seen[id] = v;
    return changed;
  }
  int shownTab_ = 0;
};

// A voice that keeps the level it was given.
class LevelVoice : public ISoundVoice {
 public:
  bool IsPlaying() override { return playing; }
  bool IsPaused() override { return false; }
  bool Play(int32_t, int32_t) override { return playing = true; }
  bool PlayLooped(int32_t, int32_t) override { return playing = true; }
  bool Stop() override { playing = false; return true; }
  bool TogglePause() override { return true; }
  bool SetVolume(float v) override { level = v; return true; }
  bool SetPan(float) override { return true; }
  void WaitIdle() override {}
  float level = -1;
  bool playing = true;
};

struct HookLog {
  static inline std::vector<std::string> calls;
};
void ClearRole(EngineContext&, int role) { HookLog::calls.push_back("clear " + std::to_string(role)); }
void TriggerRole(EngineContext&, int role, int on) {
  HookLog::calls.push_back("trigger " + std::to_string(role) + "=" + std::to_string(on));
}
int g_framesPerSecondSet = 0;
void RecordFramePeriod(EngineContext&, int fps) { g_framesPerSecondSet = fps; }

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.app = &app;
    ctx.systemData.musicVolume = 8;
    ctx.systemData.masterVolume = 10;
    music = new LevelVoice();  // owned by the channel
    ctx.soundSystem.voices[kMusicSlot].reset(music);
    ctx.text.fontNames = {"IPAGothic", "Takao"};
    std::strcpy(ctx.systemData.fontFace.data(), "Takao");
    ctx.services.eventHooks.clearHookRole = &ClearRole;
    ctx.services.eventHooks.setHookRoleTrigger = &TriggerRole;
    ctx.services.app.setFramePeriod = &RecordFramePeriod;
    HookLog::calls.clear();
    g_framesPerSecondSet = 0;
  }

  // One drawn frame; false once the dialog ended.
  bool Frame() {
    ui.BeginFrame();
    return body->Draw(ui);
  }
  void Open(int page) {
    body = MakeSettingsDialog(ctx, page);
    ASSERT_TRUE(Frame());
  }

  AppState app;
  EngineContext ctx;
  LevelVoice* music = nullptr;
  ScriptedUi ui;
  std::unique_ptr<DialogBody> body;
};

TEST_F(SettingsDialogTest, OpensOnTheRequestedPageAndSwitchesTabs) {
  const struct {
    int page;
    const char* control;  // a control only that page has
  } cases[] = {{0, "文字表示速度"}, {1, "##BGM"}, {2, "##transparency"}};
  for (const auto& c : cases) {
    Open(c.page);
    EXPECT_EQ(ctx.ui.settingsTab, c.page);
    EXPECT_TRUE(ui.seen.count(c.control)) << "page " << c.page;
  }
  ui.selectTab = 0;
  ASSERT_TRUE(Frame());
  EXPECT_EQ(ctx.ui.settingsTab, 0);
  EXPECT_TRUE(ui.seen.count("文字表示速度"));
  EXPECT_FALSE(ui.seen.count("##transparency"));
}

TEST_F(SettingsDialogTest, MusicSliderIsHeardAtOnceAndCancelPutsItBack) {
  Open(1);
  ui.set["##BGM"] = 2;
  ASSERT_TRUE(Frame());
  const float preview = music->level;
  // (2+1)(10+1)(10+1)/1000 of the range above 55.
  EXPECT_NEAR(preview, 55.0f + 45.0f * 0.363f, 0.01f);
  EXPECT_EQ(ctx.systemData.musicVolume, 8) << "nothing is committed before OK";

  ui.set["##on BGM"] = 0;  // music off: silent at once
  ASSERT_TRUE(Frame());
  EXPECT_EQ(music->level, 0.0f);

  ui.press.insert("取り消し");
  EXPECT_FALSE(Frame());
  EXPECT_NEAR(music->level, 55.0f + 45.0f * 1.089f, 0.01f);
  EXPECT_EQ(ctx.systemData.musicVolume, 8);
  EXPECT_EQ(ctx.systemData.musicEnabled, 1);
}

TEST_F(SettingsDialogTest, ClosingTheWindowIsCancel) {
  Open(1);
  ui.set["##BGM"] = 0;
  ASSERT_TRUE(Frame());
  body->Dismiss();
  EXPECT_NEAR(music->level, 55.0f + 45.0f * 1.089f, 0.01f);
  EXPECT_EQ(ctx.systemData.musicVolume, 8);
}

TEST_F(SettingsDialogTest, SoundSwitchedOffGraysTheOtherGroups) {
  Open(1);
  EXPECT_TRUE(ui.enabled["##ボイス"]);
  EXPECT_FALSE(ui.enabled["##character on"]) << "no character chosen";
  ui.set["##on 全体ボリューム"] = 0;
  ASSERT_TRUE(Frame());
  ASSERT_TRUE(Frame());
  for (const char* id : {"##ボイス", "##効果音", "##BGM", "##on BGM", "テスト##BGM", "テスト##全体ボリューム"})
    EXPECT_FALSE(ui.enabled[id]) << id;
}

TEST_F(SettingsDialogTest, OkCommitsEveryPage) {
  ctx.modes.engineState = 2;  // in the game
  Open(0);
  ui.set["文字表示速度"] = 3;
  ui.set["skip"] = 0;
  ui.set["フォント"] = 0;
  ASSERT_TRUE(Frame());
  ui.selectTab = 1;
  ASSERT_TRUE(Frame());
  ui.set["##BGM"] = 4;
  ASSERT_TRUE(Frame());
  ui.selectTab = 2;
  ASSERT_TRUE(Frame());
  ui.set["##effect"] = 1;  // 速度優先
  ui.set["##transparency"] = 40;
  ui.set["右クリック機能切替"] = 1;  // ウィンドウ消去
  ui.set["backlog"] = 0;
  ASSERT_TRUE(Frame());
  ui.press.insert("決定");
  EXPECT_FALSE(Frame());

  const SystemData& d = ctx.systemData;
  EXPECT_EQ(d.textSpeed, 3);
  EXPECT_EQ(d.skipReadOnly, 0);
  EXPECT_STREQ(d.fontFace.data(), "IPAGothic");
  EXPECT_EQ(d.musicVolume, 4);
  EXPECT_EQ(d.screenEffect, 1);
  EXPECT_EQ(d.windowTransparency, 40);
  EXPECT_EQ(d.rightClickFunction, 1);
  EXPECT_EQ(d.backlogInWindow, 0);
  EXPECT_EQ(ctx.modes.framesPerSecond, 16);
  EXPECT_EQ(g_framesPerSecondSet, 16);
  // The hide button's hook takes the clicks the menu button's had.
  EXPECT_EQ(HookLog::calls, (std::vector<std::string>{"clear 0", "trigger 1=1"}));
  EXPECT_NEAR(music->level, 55.0f + 45.0f * 0.605f, 0.01f);
}

// OK sets the new transparency on the window and name layers of a message
// on screen; without one the layers stay as they are.
TEST_F(SettingsDialogTest, OkMakesTheShownMessageWindowTransparent) {
  ctx.text.window.textLayer = 5;
  ctx.text.window.nameLayer = 6;
  for (int shown : {1, 0}) {
    ctx.display.layers[5] = LayerSlot{};
    ctx.display.layers[6] = LayerSlot{};
    ctx.modes.messageActive = shown;
    Open(2);
    ui.set["##transparency"] = 40;
    ASSERT_TRUE(Frame());
    ui.press.insert("決定");
    EXPECT_FALSE(Frame());
    for (size_t layer : {5u, 6u}) {
      SCOPED_TRACE(testing::Message() << "layer " << layer << ", message shown " << shown);
      EXPECT_EQ(ctx.display.layers[layer].opacitySet, shown);
      if (shown) {
        EXPECT_DOUBLE_EQ(ctx.display.layers[layer].opacity, 0.6);
      }
    }
  }
}

TEST_F(SettingsDialogTest, MenuClickFunctionKeepsTheMenuHookOutsideHideMode) {
  ctx.modes.engineState = 2;
  Open(2);
  ui.press.insert("決定");
  EXPECT_FALSE(Frame());
  EXPECT_EQ(HookLog::calls, (std::vector<std::string>{"clear 1", "trigger 0=1"}));
  EXPECT_EQ(ctx.modes.framesPerSecond, 30);
}

TEST_F(SettingsDialogTest, FaceNoLongerInstalledShowsNoLineAndIsKept) {
  std::strcpy(ctx.systemData.fontFace.data(), "Gone Gothic");
  Open(0);
  EXPECT_EQ(ui.seen["フォント"], -1);
  EXPECT_EQ(ui.comboItems, (std::vector<std::string>{"IPAGothic", "Takao"}));
  ui.press.insert("決定");
  EXPECT_FALSE(Frame());
  EXPECT_STREQ(ctx.systemData.fontFace.data(), "Gone Gothic");
}

// The engine starts without a font list; the dialog lists the installed
// fonts when it first opens, and the stored face is chosen among them.
TEST_F(SettingsDialogTest, TheFontListIsMadeWhenTheDialogFirstOpens) {
  ctx.text.fontNames.clear();
  std::string gothic;  // the Shift-JIS name the list holds
  ASSERT_TRUE(cp932::FromUtf8("IPAゴシック", gothic));
  std::strcpy(ctx.systemData.fontFace.data(), gothic.c_str());
  Open(0);
  const std::vector<std::string>& names = ctx.text.fontNames;
  const auto at = std::find(names.begin(), names.end(), gothic);
  ASSERT_NE(at, names.end());
  EXPECT_EQ(ui.seen["フォント"], at - names.begin());
  EXPECT_NE(std::find(ui.comboItems.begin(), ui.comboItems.end(), "IPAゴシック"), ui.comboItems.end());
}

TEST_F(SettingsDialogTest, SwatchIsThePreviewColourDimmedByTransparency) {
  ctx.script.config.settingsSampleColour = 2;
  ctx.script.config.colourTable[1].text = 0xFFC86432;  // r 200, g 100, b 50
  ctx.systemData.windowTransparency = 25;
  Open(2);
  EXPECT_EQ(ui.swatch, (std::vector<uint8_t>{150, 75, 38}));
  ui.set["##transparency"] = 100;
  ASSERT_TRUE(Frame());
  EXPECT_EQ(ui.swatch, (std::vector<uint8_t>{0, 0, 0}));
}

}  // namespace
}  // namespace tavok
