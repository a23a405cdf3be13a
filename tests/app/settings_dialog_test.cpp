// The settings dialog driven through a scripted DialogUi: which page opens,
// the live sound preview and its undoing, and what OK commits.
#include "app/settings_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "app/app_state.h"
#include "platform/core/cp932.h"
#include "engine/engine_context.h"
#include "platform/headless/headless_platform.h"
#include "script/scenario.h"
#include "sound/channels.h"
#include "sound/sound_voice.h"
#include "tests/sound/sound_test_util.h"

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

// The test buttons on a real (null) sound device: loose wave files in a
// game folder of their own, one per test sound, each of its own length so
// that the bytes in the test channel tell which one plays.
class SettingsTestSoundTest : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    music->playing = false;  // the BGM test is refused while music plays
    ASSERT_EQ(getcwd(oldDir_, sizeof oldDir_), oldDir_);
    ASSERT_EQ(chdir(dir_.Path("").c_str()), 0);
    const char* files[] = {"master.wav", "voice.wav", "effect.wav", "music.wav"};
    for (size_t k = 0; k < 4; ++k) {
      Write(files[k], uint32_t(4000 + 100 * k));
      std::strcpy(ctx.script.config.testSoundNames[k].data(), files[k]);
    }
    CharacterTable& table = ctx.script.characters;
    table.characterCount = 2;
    const char* voices[] = {"taro.wav", "hana.wav"};
    for (size_t c = 0; c < 2; ++c) {
      Write(voices[c], uint32_t(5000 + 100 * c));
      std::strcpy(table.characters[c].displayName.data(), c ? "hana" : "taro");
      std::strcpy(table.characters[c].testVoice.data(), voices[c]);
    }
    platform_ = std::make_unique<HeadlessPlatform>(std::make_unique<VirtualClock>(1000));
    ctx.platform = platform_.get();
    ASSERT_TRUE(OpenSoundSystem(ctx));
    SystemData& d = ctx.systemData;  // every group at a level of its own
    d.masterVolume = 6, d.voiceVolume = 4, d.effectVolume = 3, d.musicVolume = 2;
    d.characterVoiceVolume[0] = 1, d.characterVoiceVolume[1] = 9;
  }
  void TearDown() override {
    platform_->CloseAudio();
    ctx.platform = nullptr;
    ASSERT_EQ(chdir(oldDir_), 0);
  }

  void Write(const std::string& name, uint32_t frames) {
    files_[name] = soundtest::MakeRampWave(1, 8000, frames, 3000);
    std::ofstream(dir_.Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(files_[name].data()), std::streamsize(files_[name].size()));
  }

  // The file in the test channel, "" when it holds none.
  std::string Playing() {
    if (!ChannelHasVoice(ctx, kTestSlot)) return "";
    for (const auto& [name, bytes] : files_)
      if (ctx.soundSystem.data[kTestSlot] == bytes) return name;
    return "?";
  }
  // The attenuation the output buffer of the test channel carries.
  int32_t TestAttenuation() {
    auto* v = dynamic_cast<CSoundVoice*>(ctx.soundSystem.voices[kTestSlot].get());
    if (!v) return 1;  // never a valid attenuation
    v->WaitIdle();
    return v->BufferVolume();
  }
  // The loudest sample the null device puts out over one frame's time.
  float Heard() {
    float peak = 0;
    ctx.soundSystem.device->SetNullOutput([&peak](const float* stereo, uint32_t frames) {
      for (uint32_t i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(stereo[i]));
    });
    platform_->clock().Sleep(33);
    PumpSoundOutput(ctx);
    ctx.soundSystem.device->SetNullOutput({});
    return peak;
  }
  void Press(const std::string& button) {
    ui.press.insert(button);
    ASSERT_TRUE(Frame());
    ASSERT_FALSE(ui.press.count(button)) << button << " was not there to press";
  }
  void Change(const std::string& control, int value) {
    ui.set[control] = value;
    ASSERT_TRUE(Frame());
    ASSERT_FALSE(ui.set.count(control)) << control << " was not there to change";
  }

  soundtest::TempDir dir_;
  char oldDir_[4096];
  std::map<std::string, std::vector<uint8_t>> files_;
  std::unique_ptr<HeadlessPlatform> platform_;
};

// Level rule: d = (a+1)(b+1)(c+1)/1000, then 65 + 35d for voices and
// 55 + 45d for the rest; master 6, voice 4, effects 3, music 2, taro 1.
TEST_F(SettingsTestSoundTest, EachTestButtonPlaysItsSoundAtTheLevelTheSlidersShow) {
  const struct {
    const char* button;
    const char* file;
    int kind;
    float level;
  } cases[] = {
      {"テスト##全体ボリューム", "master.wav", 1, 55 + 45 * 7 * 11 * 11 / 1000.0f},
      {"テスト##ボイス", "voice.wav", 2, 65 + 35 * 7 * 5 * 11 / 1000.0f},
      {"テスト##効果音", "effect.wav", 3, 55 + 45 * 7 * 4 * 11 / 1000.0f},
      {"テスト##BGM", "music.wav", 4, 55 + 45 * 7 * 3 * 11 / 1000.0f},
      {"テスト##character", "taro.wav", 5, 65 + 35 * 7 * 5 * 2 / 1000.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Open(1);
    EXPECT_EQ(Heard(), 0.0f) << "nothing plays before a test button";
    Change("##characters", 0);
    Press(c.button);
    EXPECT_EQ(Playing(), c.file);
    EXPECT_EQ(ctx.ui.testSoundKind, c.kind);
    EXPECT_NEAR(ctx.soundSystem.volume[kTestSlot], c.level, 1e-3);
    EXPECT_EQ(TestAttenuation(), VolumeToAttenuation(c.level));
    EXPECT_GT(Heard(), 0.0f);
    body->Dismiss();
    EXPECT_EQ(Playing(), "");
  }
}

// A playing test sound follows the sliders of its own groups as they move,
// and only those.
TEST_F(SettingsTestSoundTest, ThePlayingTestSoundFollowsItsSliders) {
  Open(1);
  Change("##characters", 1);  // hana, her slider at 9
  Press("テスト##character");
  const struct {
    const char* slider;
    int value;
    float level;  // master, voice and hana's slider count
  } moves[] = {
      {"##character", 4, 65 + 35 * 7 * 5 * 5 / 1000.0f},
      {"##ボイス", 10, 65 + 35 * 7 * 11 * 5 / 1000.0f},
      {"##全体ボリューム", 0, 65 + 35 * 1 * 11 * 5 / 1000.0f},
      {"##BGM", 9, 65 + 35 * 1 * 11 * 5 / 1000.0f},
      {"##効果音", 0, 65 + 35 * 1 * 11 * 5 / 1000.0f},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.slider);
    Change(m.slider, m.value);
    EXPECT_EQ(Playing(), "hana.wav");
    EXPECT_NEAR(ctx.soundSystem.volume[kTestSlot], m.level, 1e-3);
    EXPECT_EQ(TestAttenuation(), VolumeToAttenuation(m.level));
  }
  EXPECT_EQ(ctx.systemData.characterVoiceVolume[1], 9) << "nothing is committed before OK";
}

// Switching a group off stops the test sound that group is heard through;
// the other groups' boxes leave it playing.
TEST_F(SettingsTestSoundTest, SwitchingItsGroupOffStopsTheTestSound) {
  const struct {
    const char* button;
    const char* box;
    bool stops;
  } cases[] = {
      {"テスト##全体ボリューム", "##on 全体ボリューム", true}, {"テスト##全体ボリューム", "##on ボイス", false},
      {"テスト##ボイス", "##on ボイス", true},                 {"テスト##ボイス", "##on BGM", false},
      {"テスト##効果音", "##on 効果音", true},                 {"テスト##効果音", "##on ボイス", false},
      {"テスト##BGM", "##on BGM", true},                       {"テスト##BGM", "##on 効果音", false},
      {"テスト##character", "##character on", true},           {"テスト##character", "##on ボイス", true},
      {"テスト##character", "##on 全体ボリューム", true},      {"テスト##character", "##on BGM", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " then " + c.box + " off");
    Open(1);
    Change("##characters", 0);
    Press(c.button);
    const std::string file = Playing();
    ASSERT_NE(file, "");
    Change(c.box, 0);
    EXPECT_EQ(Playing(), c.stops ? "" : file);
    EXPECT_EQ(ctx.ui.testSoundKind != 0, !c.stops);
    body->Dismiss();
  }
}

// Another character stops the character's test voice (not another test
// sound); each character's box and slider keep their own pending values,
// and OK commits both.
TEST_F(SettingsTestSoundTest, ChoosingAnotherCharacterStopsTheTestVoice) {
  Open(1);
  EXPECT_FALSE(ui.enabled["テスト##character"]) << "no character chosen";
  Change("##characters", 0);
  Change("##character", 3);
  Press("テスト##character");
  EXPECT_EQ(Playing(), "taro.wav");
  Change("##characters", 1);
  EXPECT_EQ(Playing(), "");
  EXPECT_EQ(ui.seen["##character"], 9) << "hana's own slider";
  Change("##character on", 0);
  EXPECT_FALSE(ui.enabled["テスト##character"]);

  Press("テスト##効果音");
  Change("##characters", 0);
  EXPECT_EQ(Playing(), "effect.wav");
  EXPECT_EQ(ui.seen["##character"], 3);
  EXPECT_EQ(ui.seen["##character on"], 1);

  ui.press.insert("決定");
  EXPECT_FALSE(Frame());
  const SystemData& d = ctx.systemData;
  EXPECT_EQ(d.characterVoiceVolume[0], 3);
  EXPECT_EQ(d.characterVoiceEnabled[0], 1);
  EXPECT_EQ(d.characterVoiceVolume[1], 9);
  EXPECT_EQ(d.characterVoiceEnabled[1], 0);
}

// However the dialog ends, the test sound stops and its channel is freed.
TEST_F(SettingsTestSoundTest, OkCancelAndClosingReleaseTheTestSound) {
  const std::function<void()> ends[] = {
      [&] {
        ui.press.insert("決定");
        EXPECT_FALSE(Frame());
      },
      [&] {
        ui.press.insert("取り消し");
        EXPECT_FALSE(Frame());
      },
      [&] { body->Dismiss(); },
      [&] { body->Accept(); },
  };
  for (size_t i = 0; i < std::size(ends); ++i) {
    SCOPED_TRACE(i);
    Open(1);
    Press("テスト##ボイス");
    ASSERT_EQ(Playing(), "voice.wav");
    ends[i]();
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(ctx.ui.testSoundKind, 0);
    EXPECT_EQ(Heard(), 0.0f);
  }
}

}  // namespace
}  // namespace tavok
