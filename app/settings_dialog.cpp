/*
 * Lets the player edit the settings in a private copy and stores them in ctx.systemData on OK. The
 * constructor fills the copy, Draw lets the open page's controls change it, and a changed sound
 * control runs Preview, which applies the copy's levels for a moment and then puts the stored ones
 * back. Commit stores and applies every page, while Dismiss only has to apply the stored volumes
 * again. The open page, the chosen character and the running test's kind are kept in ctx.ui,
 * outside the dialog object.
 */
#include "app/settings_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "platform/core/cp932.h"
#include "platform/platform.h"
#include "script/scenario.h"
#include "sound/channels.h"
#include "sound/sound_voice.h"
#include "text/font_list.h"
#include "text/message_output.h"
#include "text/text_surfaces.h"

namespace tavok {

namespace {

constexpr int kGameMode = 2;
// The order matters: StartTest passes kind - 1 for the first four tests, so kMasterTest gives 0
// and kMusicTest gives 3. kCharacterTest takes a separate path.
enum TestKind { kNoTest, kMasterTest, kVoiceTest, kEffectTest, kMusicTest, kCharacterTest };

// The position in this list is the stored value: 0 opens the menu in the tick's input handling,
// and 1 is what Commit tests for when it gives out the hook roles.
const std::vector<std::string> kClickFunctions = {"メニュー表示", "ウィンドウ消去", "スキップ"};

// The sound settings the live preview puts into effect before OK.
struct SoundLevels {
  int32_t soundEnabled, voiceEnabled, effectEnabled, musicEnabled;
  int32_t masterVolume, voiceVolume, effectVolume, musicVolume;
  std::array<int32_t, kVoiceCharacters> characterVoiceEnabled, characterVoiceVolume;

  static SoundLevels Of(const SystemData& d) {
    // Filled by position, so this list must follow the order in which the members are declared.
    // Two int32_t members swapped here would still compile.
    return {d.soundEnabled, d.voiceEnabled, d.effectEnabled, d.musicEnabled, d.masterVolume, d.voiceVolume,
            d.effectVolume, d.musicVolume,  d.characterVoiceEnabled, d.characterVoiceVolume};
  }
  void Into(SystemData& d) const {
    d.soundEnabled = soundEnabled, d.voiceEnabled = voiceEnabled, d.effectEnabled = effectEnabled;
    d.musicEnabled = musicEnabled, d.masterVolume = masterVolume, d.voiceVolume = voiceVolume;
    d.effectVolume = effectVolume, d.musicVolume = musicVolume;
    d.characterVoiceEnabled = characterVoiceEnabled, d.characterVoiceVolume = characterVoiceVolume;
  }
};

// Every setting the dialog edits, as its controls show them.
struct Pending {
  int32_t textSpeed, autoCharSpeed, autoLineSpeed, skipReadOnly, skipAfterChoice, holdClickSkip;
  int32_t changeReadTextColour;
  int fontIndex = -1;  // line of the font list, -1 when the face is not installed
  SoundLevels sound;
  int32_t fullScreen, screenEffect, windowTransparency, runWhenInactive;
  int32_t rightClickFunction, middleClickFunction, voiceCutOnClick, backlogInWindow;
};

// Works from whatever ctx.systemData holds at the moment of the call. Preview relies on this to
// make pending levels heard through the same path.
void ApplyCommittedVolumes(EngineContext& ctx) {
  ApplyMusicVolume(ctx);
  for (int n = 1; n <= 8; ++n) ApplyEffectVolume(ctx, n);
  ApplyVoiceVolume(ctx, ctx.soundSystem.speakerIndex);
}

class SettingsDialog final : public DialogBody {
 public:
  SettingsDialog(EngineContext& ctx, int page) : ctx_(ctx), selectTab_(page) {
    const SystemData& d = ctx.systemData;
    // Also filled by position. The -1 stands in the place of fontIndex until the loop below finds
    // the stored face.
    p_ = {d.textSpeed,         d.autoCharSpeed,      d.autoLineSpeed,   d.skipReadOnly,
          d.skipAfterChoice,   d.holdClickSkip,      d.changeReadTextColour, -1,
          SoundLevels::Of(d),  d.fullScreen,         d.screenEffect,    d.windowTransparency,
          d.runWhenInactive,   d.rightClickFunction, d.middleClickFunction,  d.voiceCutOnClick,
          d.backlogInWindow};
    const std::string face(d.fontFace.data());
    ListFontsOnce(ctx);  // listed on first use
    for (size_t i = 0; i < ctx.text.fontNames.size(); ++i) {
      fontNames_.push_back(cp932::ToUtf8Lenient(ctx.text.fontNames[i]));
      // Compared in the raw CP932 bytes; the UTF-8 names are only for showing. Both lists keep the
      // same order, so the combo's index is good for ctx.text.fontNames as well.
      if (ctx.text.fontNames[i] == face) p_.fontIndex = int(i);
    }
    const CharacterTable& table = ctx.script.characters;
    for (int i = 0; i < table.characterCount; ++i)
      characterNames_.push_back(cp932::ToUtf8Lenient(table.characters[size_t(i)].displayName.data()));
    ctx.ui.settingsTab = page;
  }

  std::string Title() const override { return "環境設定"; }

  bool Draw(DialogUi& ui) override {
    const int shown = ui.Tabs({"テキスト設定", "サウンド設定", "全般設定"}, selectTab_);
    // The requested page is passed to Tabs in the first Draw only. Passing it again would keep
    // pulling the player back to that page.
    selectTab_ = -1;
    if (shown >= 0 && shown != ctx_.ui.settingsTab) {
      TV_DEBUG("ui", "settings dialog: page %d", shown);
      ctx_.ui.settingsTab = shown;
    }
    switch (ctx_.ui.settingsTab) {
      case 0: TextPage(ui); break;
      case 1: SoundPage(ui); break;
      default: GeneralPage(ui); break;
    }
    ui.Footer();
    if (ui.Button("決定", true)) {
      Commit();
      return false;
    }
    ui.SameLine();
    if (ui.Button("取り消し", true)) {
      Dismiss();
      return false;
    }
    return true;
  }

  void Accept() override { Commit(); }

  // Nothing in the record needs undoing, because Preview has already put the stored levels back.
  // Only the channels may still sound at the pending ones.
  void Dismiss() override {
    StopTestSound();
    ApplyCommittedVolumes(ctx_);
    TV_DEBUG("ui", "settings dialog cancelled");
  }

 private:
  void TextPage(DialogUi& ui) {
    ui.Slider("文字表示速度", p_.textSpeed, 0, 10, "速い", "遅い", true);
    ui.Group("オートモード速度");
    ui.Slider("１文字単位の速度", p_.autoCharSpeed, 0, 10, "速い", "遅い", true);
    ui.Slider("１行単位の速度", p_.autoLineSpeed, 0, 10, "速い", "遅い", true);
    ui.Group("スキップ");
    ui.RadioPair("skip", p_.skipReadOnly, "既読スキップ", "全てスキップ");
    ui.Group("選択肢後のスキップ");
    ui.RadioPair("after choice", p_.skipAfterChoice, "選択肢後もスキップ継続", "選択肢後はスキップ停止");
    ui.Group("左クリックによるスキップ");
    ui.RadioPair("hold", p_.holdClickSkip, "押している間はスキップ", "無効");
    ui.Group("");
    ui.Combo("フォント", p_.fontIndex, fontNames_);
    ui.Group("既読テキスト文字色");
    ui.RadioPair("read colour", p_.changeReadTextColour, "変更", "そのまま");
  }

  // One volume group: check box, slider, test button.
  bool VolumeRow(DialogUi& ui, const std::string& name, int32_t& on, int32_t& level, bool enabled, int kind) {
    ui.Group(name);
    bool changed = ui.Check("##on " + name, on, enabled);
    ui.SameLine();
    // Read after the check box has been drawn, so switching a group off disables its slider and
    // test button in the same frame.
    const bool live = enabled && on;
    changed |= ui.Slider("##" + name, level, 0, 10, "最小", "最大", live);
    ui.SameLine();
    // The music test is not offered while the game's own music plays. Paused music does not count
    // as playing.
    const bool musicPlaying = kind == kMusicTest && MusicPlaying();
    if (ui.Button("テスト##" + name, live && !musicPlaying)) StartTest(kind);
    return changed;
  }

  void SoundPage(DialogUi& ui) {
    SoundLevels& s = p_.sound;
    bool changed = VolumeRow(ui, "全体ボリューム", s.soundEnabled, s.masterVolume, true, kMasterTest);
    // Taken after the master row, so that a change to the master check box reaches the other rows
    // in this same frame.
    const bool all = s.soundEnabled != 0;
    changed |= VolumeRow(ui, "ボイス", s.voiceEnabled, s.voiceVolume, all, kVoiceTest);
    changed |= VolumeRow(ui, "効果音", s.effectEnabled, s.effectVolume, all, kEffectTest);
    changed |= VolumeRow(ui, "BGM", s.musicEnabled, s.musicVolume, all, kMusicTest);
    ui.Group("キャラクタ別ボイス");
    int selection = ctx_.ui.characterSelection;
    if (ui.List("##characters", selection, characterNames_) && selection != ctx_.ui.characterSelection) {
      // The running test was started for the character chosen before; left alone, it would follow
      // the new character's level.
      if (testKind_ == kCharacterTest) StopTestSound();
      ctx_.ui.characterSelection = selection;
    }
    const int c = ctx_.ui.characterSelection;
    // The list is as long as the script's character table, but levels exist for kVoiceCharacters
    // entries only. A character past that can be selected, with its controls disabled.
    const bool chosen = all && c >= 0 && c < kVoiceCharacters;
    int32_t noneOn = 0, noneLevel = 0;  // shown while no character is chosen
    int32_t& charOn = chosen ? s.characterVoiceEnabled[size_t(c)] : noneOn;
    int32_t& charLevel = chosen ? s.characterVoiceVolume[size_t(c)] : noneLevel;
    changed |= ui.Check("##character on", charOn, chosen);
    ui.SameLine();
    changed |= ui.Slider("##character", charLevel, 0, 10, "最小", "最大", chosen && charOn);
    ui.SameLine();
    if (ui.Button("テスト##character", chosen && charOn)) StartTest(kCharacterTest);
    if (changed) Preview();
  }

  void GeneralPage(DialogUi& ui) {
    ui.Group("画面サイズ");
    ui.RadioPair("screen", p_.fullScreen, "フルスクリーン", "ウィンドウ");
    ui.Group("画面エフェクト");
    ui.Combo("##effect", p_.screenEffect, {"画質優先", "速度優先", "カット"});
    ui.Group("メッセージウィンドウ透過率");
    ui.Slider("##transparency", p_.windowTransparency, 0, 100, "0%", "100%", true);
    const uint32_t colour = PreviewColour();
    // The sample colour fades towards black as transparency rises: at 25, keep is 0.75 and a
    // channel of 255 becomes 191.
    const double keep = 1.0 - p_.windowTransparency / 100.0;
    auto channel = [&](int shift) { return uint8_t(std::lround(((colour >> shift) & 0xFF) * keep)); };
    ui.Swatch(channel(16), channel(8), channel(0));
    ui.Group("非アクティブ時");
    ui.RadioPair("inactive", p_.runWhenInactive, "動作", "停止");
    ui.Group("");
    ui.Combo("右クリック機能切替", p_.rightClickFunction, kClickFunctions);
    ui.Combo("中クリック機能切替", p_.middleClickFunction, kClickFunctions);
    ui.Group("クリック時音声カット");
    ui.RadioPair("voice cut", p_.voiceCutOnClick, "有効", "無効");
    ui.Group("バックログ");
    ui.RadioPair("backlog", p_.backlogInWindow, "メッセージウィンドウ内に表示", "画面全体に表示");
  }

  uint32_t PreviewColour() const {
    const int n = ctx_.script.config.settingsSampleColour;
    // The script counts colours from 1, so 1 means entry 0 of the table. A number outside 1 to 32
    // gives white.
    if (n < 1 || n > 32) return 0xFFFFFF;
    return ctx_.script.config.colourTable[size_t(n - 1)].text;
  }

  bool MusicPlaying() {
    ISoundVoice* v = ctx_.soundSystem.voices[kMusicSlot].get();
    return v && v->IsPlaying() && !v->IsPaused();
  }

  // The test sound's level from the sliders as they stand.
  void TestLevels(int kind, int& a, int& b, int& c) const {
    const SoundLevels& s = p_.sound;
    const int ch = ctx_.ui.characterSelection;
    // A factor that does not apply stays at 10, the top of the sliders. With master 7, voice 8 and
    // character 5, the voice test gets 7, 8, 10 and the character test 7, 8, 5.
    a = s.masterVolume, b = 10, c = 10;
    if (kind == kVoiceTest) b = s.voiceVolume;
    if (kind == kEffectTest) b = s.effectVolume;
    if (kind == kMusicTest) b = s.musicVolume;
    if (kind == kCharacterTest) b = s.voiceVolume, c = ch >= 0 ? s.characterVoiceVolume[size_t(ch)] : 10;
  }

  // Mirrors the check boxes: the master switch silences every test, and a character's voice also
  // needs the voice group switched on. The master test falls to the default, needing no more than
  // the master switch.
  bool TestAudible(int kind) const {
    const SoundLevels& s = p_.sound;
    if (!s.soundEnabled) return false;
    switch (kind) {
      case kVoiceTest: return s.voiceEnabled != 0;
      case kEffectTest: return s.effectEnabled != 0;
      case kMusicTest: return s.musicEnabled != 0;
      case kCharacterTest: {
        const int ch = ctx_.ui.characterSelection;
        return s.voiceEnabled && ch >= 0 && s.characterVoiceEnabled[size_t(ch)];
      }
      default: return true;
    }
  }

  void StartTest(int kind) {
    int a, b, c;
    TestLevels(kind, a, b, c);
    // The selection counts from 0 and the character number passed here from 1, so the first line
    // of the list is character 1.
    if (kind == kCharacterTest)
      PlayCharacterTestVoice(ctx_, ctx_.script.characters, ctx_.ui.characterSelection + 1, a, b, c);
    else
      PlayTestSound(ctx_, ctx_.script.config.testSoundNames, kind - 1, a, b);
    // Remembered even when nothing could be played; StopTestSound therefore asks for a voice in
    // the slot before it releases it.
    testKind_ = kind;
    ctx_.ui.testSoundKind = kind;
    if (ChannelHasVoice(ctx_, kTestSlot))
      TV_DEBUG("ui", "settings dialog: test sound %d at level %.2f", kind,
               double(ctx_.soundSystem.volume[kTestSlot]));
    else
      TV_WARN("ui", "settings dialog: test sound %d has nothing to play", kind);
  }

  // May be called with no test running. It then leaves the test slot alone and only clears the two
  // records of the kind.
  void StopTestSound() {
    if (testKind_ != kNoTest && ChannelHasVoice(ctx_, kTestSlot)) {
      ReleaseChannel(ctx_, kTestSlot);
      TV_DEBUG("ui", "settings dialog: test sound %d stopped", testKind_);
    }
    testKind_ = kNoTest;
    ctx_.ui.testSoundKind = 0;
  }

  // The sound page as it stands, heard at once: the levels go into effect
  // for the channels and come back out of the committed record.
  void Preview() {
    SystemData& d = ctx_.systemData;
    // This copy must be taken before the pending levels go in, or the stored ones would be lost
    // and Cancel would have nothing to return to.
    const SoundLevels committed = SoundLevels::Of(d);
    p_.sound.Into(d);
    ApplyCommittedVolumes(ctx_);
    committed.Into(d);
    if (testKind_ == kNoTest) return;
    // Switching off the group under test ends the test rather than leaving it running silently;
    // switching the group on again does not restart it.
    if (!TestAudible(testKind_)) {
      StopTestSound();
      return;
    }
    int a, b, c;
    TestLevels(testKind_, a, b, c);
    // A test already sounding follows the sliders without being started again.
    SetChannelVolume(ctx_, kTestSlot, a, b, c, testKind_ == kVoiceTest || testKind_ == kCharacterTest);
  }

  void Commit() {
    SystemData& d = ctx_.systemData;
    d.textSpeed = p_.textSpeed, d.autoCharSpeed = p_.autoCharSpeed, d.autoLineSpeed = p_.autoLineSpeed;
    d.skipReadOnly = p_.skipReadOnly, d.skipAfterChoice = p_.skipAfterChoice, d.holdClickSkip = p_.holdClickSkip;
    d.changeReadTextColour = p_.changeReadTextColour;
    // A face no longer installed leaves the list without a selection, and
    // the face as it was.
    if (p_.fontIndex >= 0 && size_t(p_.fontIndex) < ctx_.text.fontNames.size()) {
      const std::string& face = ctx_.text.fontNames[size_t(p_.fontIndex)];
      // Clearing first and copying at most size - 1 bytes keeps a zero at the end, which the
      // constructor needs when it reads the face as a C string. A longer name is cut.
      d.fontFace.fill(0);
      std::memcpy(d.fontFace.data(), face.data(), std::min(face.size(), d.fontFace.size() - 1));
    }
    p_.sound.Into(d);
    // Must be compared before the next line overwrites the old value; otherwise the screen mode
    // would never be switched.
    const bool screenChanged = d.fullScreen != p_.fullScreen;
    d.fullScreen = p_.fullScreen, d.screenEffect = p_.screenEffect;
    d.windowTransparency = std::clamp(p_.windowTransparency, 0, 100);
    d.runWhenInactive = p_.runWhenInactive;
    d.rightClickFunction = p_.rightClickFunction, d.middleClickFunction = p_.middleClickFunction;
    d.voiceCutOnClick = p_.voiceCutOnClick, d.backlogInWindow = p_.backlogInWindow;

    // In the game the menu button's hook and the hide button's swap roles
    // with the click functions.
    const EventHookServices& hooks = ctx_.services.eventHooks;
    if (ctx_.modes.engineState == kGameMode) {
      // One button set to hide the window is enough, whatever the other does. Role 0 is then
      // cleared and role 1 gets the trigger; with neither set to hide, it is the reverse.
      const bool hides = d.rightClickFunction == 1 || d.middleClickFunction == 1;
      hooks.clearHookRole(ctx_, hides ? 0 : 1);
      hooks.setHookRoleTrigger(ctx_, hides ? 1 : 0, 1);
    }
    StopTestSound();
    // A message on screen takes the new transparency at once: its window and
    // name layers (a message started later takes it anyway).
    if (ctx_.modes.messageActive) {
      // Uses the clamped value, so the opacity stays between 0 and 1: a transparency of 25 gives
      // 0.75.
      const double opacity = 1.0 - d.windowTransparency * 0.01;
      auto out = MakeEngineMessageOutput(ctx_);
      out->SetLayerOpacity(ctx_.text.window.textLayer, opacity);
      out->SetLayerOpacity(ctx_.text.window.nameLayer, opacity);
    }
    // Set before the switch, because the full-screen hook refreshes the menu, which should show
    // the new choice.
    ctx_.ui.menuState.fullScreen = d.fullScreen;
    if (screenChanged) ctx_.services.app.setFullScreen(ctx_, d.fullScreen);
    ApplyFrameRate(ctx_);
    ApplyCommittedVolumes(ctx_);
    TV_DEBUG("ui", "settings dialog: OK (screen effect %d, %d frames a second, transparency %d)", d.screenEffect,
             ctx_.modes.framesPerSecond, d.windowTransparency);
  }

  EngineContext& ctx_;
  int selectTab_;
  Pending p_{};
  std::vector<std::string> fontNames_;
  std::vector<std::string> characterNames_;
  int testKind_ = kNoTest;
};

}  // namespace

std::unique_ptr<DialogBody> MakeSettingsDialog(EngineContext& ctx, int page) {
  // Starts with no character chosen, so the character controls stay disabled until the player
  // picks a line. The constructor does not touch these two fields.
  ctx.ui.characterSelection = -1;
  ctx.ui.testSoundKind = 0;
  return std::make_unique<SettingsDialog>(ctx, page);
}

bool ShowSettingsDialog(EngineContext& ctx, int page) {
  if (!ctx.platform) return false;
  auto body = MakeSettingsDialog(ctx, page);
  // The tick it opens and closes in: the dialog is modal, no frame runs
  // while it is open.
  const uint32_t tick = ctx.app ? ctx.app->tickNumber : 0;
  TV_DEBUG("ui", "settings dialog opened on page %d at tick %u", page, tick);
  // The body is borrowed for the length of the call and destroyed when this function returns. True
  // means that the dialog was shown, not that the player chose OK.
  if (!ctx.platform->RunModalDialog(*body)) {
    TV_INFO("ui", "settings page %d: this platform shows no dialogs", page);
    return false;
  }
  TV_DEBUG("ui", "settings dialog closed at tick %u", ctx.app ? ctx.app->tickNumber : 0);
  return true;
}

}  // namespace tavok
