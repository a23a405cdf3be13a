// The menu bar as the engine drives it: item states from the menu flags, the
// menu commands, and the window events around menus, closing and activation.
#include "app/menu_bar.h"

#include <gtest/gtest.h>

#include <map>

#include "app/app_state.h"
#include "app/frame_pacer.h"
#include "app/menu_commands.h"
#include "app/startup.h"
#include "app/tick.h"
#include "app/window_proc.h"
#include "engine/engine_context.h"
#include "platform/headless/headless_platform.h"
#include "sound/channels.h"
#include "sound/sound_commands.h"
#include "sound/sound_voice.h"
#include "ui/mode/mode_change.h"

namespace tavok {
namespace {

// The headless window with a bar that only records what it was told.
class BarPlatform : public HeadlessPlatform {
 public:
  BarPlatform() : HeadlessPlatform(std::make_unique<VirtualClock>()) {}
  // Answering true is what separates this platform from the plain headless one, where
  // BuildMenuBar() on the context fails and no menu is noted. The number of popups is kept, not
  // their contents.
  bool BuildMenuBar(const std::vector<MenuPopupSpec>& popups, std::string_view face) override {
    built = popups.size();
    attached = true;
    return true;
  }
  // A later state for the same id overwrites the earlier one, so the map holds what the bar would
  // show now.
  void SetMenuItemState(int32_t id, bool enabled, bool checked) override { items[id] = {enabled, checked}; }
  void AttachMenuBar(bool on) override { attached = on; }

  size_t built = 0;
  bool attached = false;
  std::map<int32_t, MenuItemState> items;
};

// A voice that only keeps its pause state.
class PausableVoice : public ISoundVoice {
 public:
  // The voice reports itself as playing even while paused, so pausing code has to ask IsPaused()
  // to tell the two apart.
  bool IsPlaying() override { return true; }
  bool IsPaused() override { return paused; }
  bool Play(int32_t, int32_t) override { return true; }
  bool PlayLooped(int32_t, int32_t) override { return true; }
  bool Stop() override { return true; }
  // This is a switch, not a setter: a second call on a paused voice would make it play again. Code
  // that pauses has to check first, and the backlog test relies on that when the window loses
  // focus with an effect already paused.
  bool TogglePause() override {
    paused = !paused;
    return true;
  }
  bool SetVolume(float) override { return true; }
  bool SetPan(float) override { return true; }
  void WaitIdle() override {}
  bool paused = false;
};

// The order here is the order of the letters in Paused(). For example, "P-PP" means that the music
// plays and the other three are paused.
constexpr int kSlots[] = {kTestSlot, kMusicSlot, 2, 4};  // test sound, music, voice, effect 1

// The channels own the voices, and the voices array merely keeps pointers for changing them
// directly. Once the engine has released a channel its pointer is dead, so loops over the array
// belong in tests where the four channels survive. The platform is declared before the context and
// therefore outlives it.
struct MenuFixture : ::testing::Test {
  std::unique_ptr<BarPlatform> platform = std::make_unique<BarPlatform>();
  std::unique_ptr<EngineContext> ctx = std::make_unique<EngineContext>();
  AppState app;
  PausableVoice* voices[4] = {};  // owned by the channels

  void SetUp() override {
    ctx->platform = platform.get();
    ctx->app = &app;
    InstallAppHooks(*ctx);
    // Pausing is wired up by hand because the fixture does not install the sound commands; the
    // backlog test installs them itself. The service passes an int, which becomes a bool here.
    ctx->services.sound.pauseAllChannels = [](EngineContext& c, int pause) { PauseAllChannels(c, pause != 0); };
    SetFramePeriod(ctx->app->framePacer, 30);
    for (int i = 0; i < 4; ++i) {
      // Ownership passes to the channel with the reset() below, and the array keeps a plain
      // pointer.
      voices[i] = new PausableVoice();
      ctx->soundSystem.voices[size_t(kSlots[i])].reset(voices[i]);
    }
    ASSERT_TRUE(BuildMenuBar(*ctx));
  }
  // Hands the event straight to the window handler without a tick, so its effects can be checked
  // at once. The value carries the command id for MenuCommand and is left at 0 for the other
  // events.
  void Event(WindowEventType type, int32_t value = 0) { HandleWindowEvent(*ctx, {type, value}); }
  // P paused, - playing, 0 released by the engine (its voice is gone).
  std::string Paused() {
    // Reads through the channels and not through the voices array, so a released channel shows as
    // 0 instead of touching a deleted voice. The cast holds because SetUp() put PausableVoice
    // objects in these slots.
    std::string s;
    for (int slot : kSlots) {
      const auto* v = static_cast<const PausableVoice*>(ctx->soundSystem.voices[size_t(slot)].get());
      s += !v ? '0' : v->paused ? 'P' : '-';
    }
    return s;
  }
  void PauseEverything() {
    for (PausableVoice* v : voices) v->paused = true;
  }
};

// The two screen items work as a pair: exactly one is checked, depending on fullScreen. The second
// half switches off one flag at a time.
TEST(MenuItemState, ChecksFollowTheScreenModeAndEachFlagGraysItsItems) {
  MenuState m;
  m.fullScreen = 1;
  EXPECT_TRUE(MenuItemStateOf(m, kMenuFullScreen).checked);
  EXPECT_FALSE(MenuItemStateOf(m, kMenuWindow).checked);
  m.fullScreen = 0;
  EXPECT_FALSE(MenuItemStateOf(m, kMenuFullScreen).checked);
  EXPECT_TRUE(MenuItemStateOf(m, kMenuWindow).checked);

  // The pointer to member lets one loop clear a different flag for each case.
  struct Case {
    int32_t MenuState::*flag;
    std::vector<int32_t> items;
  };
  const Case cases[] = {{&MenuState::saveEnabled, {kMenuSave}},
                        {&MenuState::loadEnabled, {kMenuLoad}},
                        {&MenuState::jumpEnabled, {kMenuJumpToUnread}},
                        {&MenuState::command1006Enabled, {kMenuRoutine6}},
                        {&MenuState::titleEnabled, {kMenuTitle}},
                        {&MenuState::settingsEnabled, {kMenuTextSettings, kMenuSoundSettings, kMenuGeneralSettings}}};
  for (const Case& c : cases) {
    // With the other flags at 1, an item that is grayed without being listed fails just like a
    // listed item that stays enabled. Clearing settingsEnabled, for example, must gray three items
    // and no others.
    MenuState flags;
    flags.saveEnabled = flags.loadEnabled = flags.jumpEnabled = flags.command1006Enabled = flags.titleEnabled =
        flags.settingsEnabled = 1;
    flags.*c.flag = 0;
    for (const MenuPopupSpec& popup : MenuBarLayout()) {
      for (const MenuItemSpec& item : popup.items) {
        const bool grayed = std::find(c.items.begin(), c.items.end(), item.id) != c.items.end();
        EXPECT_EQ(MenuItemStateOf(flags, item.id).enabled, !grayed) << item.id;
      }
    }
  }
  MenuState none;  // every flag 0: only the screen items and quit stay
  EXPECT_TRUE(MenuItemStateOf(none, kMenuQuit).enabled);
  EXPECT_TRUE(MenuItemStateOf(none, kMenuWindow).enabled);
}

// The ids are collected in popup order, so the comparison checks their order as well as the gap
// between 1005 and 1007. Ten items are left.
TEST(MenuBarLayout, ThreePopupsWithTheElevenIdsButCommand1006) {
  std::vector<int32_t> ids;
  for (const MenuPopupSpec& popup : MenuBarLayout())
    for (const MenuItemSpec& item : popup.items) ids.push_back(item.id);
  EXPECT_EQ(MenuBarLayout().size(), 3u);
  EXPECT_EQ(ids, (std::vector<int32_t>{1001, 1002, 1003, 1004, 1005, 1007, 1008, 1009, 1010, 1011}));
}

// A failed build leaves menu at 0, and that is the state in which RefreshMenu() is called here.
// With a working bar the field is 1.
TEST(MenuBar, HeadlessHasNoBarAndNothingIsRefreshed) {
  HeadlessPlatform headless(std::make_unique<VirtualClock>());
  auto ctx = std::make_unique<EngineContext>();
  ctx->platform = &headless;
  EXPECT_FALSE(BuildMenuBar(*ctx));
  EXPECT_EQ(ctx->ui.menuState.menu, 0);
  RefreshMenu(*ctx);  // no bar: nothing to do, nothing breaks
}

TEST_F(MenuFixture, ModeChangesRefreshTheBar) {
  EXPECT_EQ(platform->built, 3u);
  EXPECT_EQ(ctx->ui.menuState.menu, 1);
  ctx->modes.engineState = kModeGame;
  // These flags are set after the bar was built, and RefreshMenu() is not called here, so the
  // enabled save item below must come from EnterMode().
  ctx->ui.menuState.saveEnabled = ctx->ui.menuState.loadEnabled = 1;
  EnterMode(*ctx, kModeSave);
  EXPECT_TRUE(platform->items[kMenuSave].enabled) << "the save screen keeps save";
  EXPECT_FALSE(platform->items[kMenuJumpToUnread].enabled);
}

// Each command runs from game mode and is checked by the mode it leads to. For system-menu
// commands the open routine and the start of thread 3 are checked too: the title command opens
// routine 1, so the thread stands at 10, and quit opens routine 2 at 20.
TEST_F(MenuFixture, CommandsFromGameMode) {
  ctx->ui.systemMenuEntries[1] = 10;
  ctx->ui.systemMenuEntries[2] = 20;
  ctx->script.threads[kSceneThread].running = 1;
  // Only the first settings page gets a script entry, so the text settings open a screen while the
  // sound settings leave the game mode as it is.
  ctx->script.config.settingsScreenEntries[0] = 30;
  struct Case {
    int32_t id;
    int mode;
    // A value of -1 skips the routine checks for commands that open no system-menu routine.
    int routine;  // the system-menu routine open in mode 3
  };
  const Case cases[] = {{kMenuSave, kModeSave, -1},
                        {kMenuLoad, kModeLoad, -1},
                        {kMenuJumpToUnread, kModeSystemMenu, 5},
                        {kMenuRoutine6, kModeSystemMenu, 6},
                        {kMenuTitle, kModeSystemMenu, 1},
                        {kMenuQuit, kModeSystemMenu, 2},
                        {kMenuTextSettings, kModeSettings, -1},
                        {kMenuSoundSettings, kModeGame, -1},  // no screen for the page, no dialog yet
                        {9999, kModeGame, -1}};
  for (const Case& c : cases) {
    // The previous command may have changed the mode, so the three fields are put back before the
    // next one. The rest of the context is shared by the cases.
    ctx->modes.engineState = kModeGame;
    ctx->modes.screenActive = 0;
    ctx->ui.openMenuRoutine = -1;
    OnMenuCommand(*ctx, c.id);
    EXPECT_EQ(ctx->modes.engineState, c.mode) << c.id;
    if (c.routine >= 0) {
      EXPECT_EQ(ctx->ui.openMenuRoutine, c.routine) << c.id;
      EXPECT_EQ(ctx->script.threads[3].cursor, ctx->ui.systemMenuEntries[size_t(c.routine)]) << c.id;
    }
  }
}

// Routine 2 is the quit routine. While it has no entry, quitting goes straight to quit mode and
// the next Tick() returns 0.
TEST_F(MenuFixture, QuitWithoutAQuitRoutineEndsTheProgram) {
  ctx->modes.engineState = kModeTitle;
  ctx->modes.windowActive = 1;
  OnMenuCommand(*ctx, kMenuQuit);
  EXPECT_EQ(ctx->modes.engineState, kModeQuit);
  EXPECT_EQ(Tick(*ctx), 0);

  // The close button does the same, and hands over to the routine when there is one.
  ctx->modes.engineState = kModeTitle;
  Event(WindowEventType::Close);
  EXPECT_EQ(ctx->modes.engineState, kModeQuit);
  ctx->modes.engineState = kModeTitle;
  // With an entry set, the close button opens the routine instead of quitting, and returnState
  // keeps the title mode to go back to.
  ctx->ui.systemMenuEntries[2] = 40;
  Event(WindowEventType::Close);
  EXPECT_EQ(ctx->modes.engineState, kModeSystemMenu);
  EXPECT_EQ(ctx->ui.openMenuRoutine, 2);
  EXPECT_EQ(ctx->modes.returnState, kModeTitle);
}

// Forced auto mode blocks the command and the mode stays as it was. Once it is off, opening the
// routine also ends auto mode, skip mode and the jump to unread text; the sum of 0 covers the
// three flags together.
TEST_F(MenuFixture, Routine6CommandIsShutByForcedAutoMode) {
  ctx->modes.engineState = kModeGame;
  ctx->modes.forcedAutoMode = 1;
  OnMenuCommand(*ctx, kMenuRoutine6);
  EXPECT_EQ(ctx->modes.engineState, kModeGame);
  ctx->modes.forcedAutoMode = 0;
  ctx->modes.autoMode = ctx->modes.skipMode = ctx->modes.jumpToUnread = 1;
  OnMenuCommand(*ctx, kMenuRoutine6);
  EXPECT_EQ(ctx->modes.engineState, kModeSystemMenu);
  EXPECT_EQ(ctx->modes.autoMode + ctx->modes.skipMode + ctx->modes.jumpToUnread, 0);
}

// Both items are tried from the opposite setting, so a command that got through would show as a
// changed value: full screen is chosen while the flag is 0, and the window while it is 1.
TEST_F(MenuFixture, ScreenModeItemsDoNothingInTheSettingsScreen) {
  ctx->modes.engineState = kModeSettings;
  OnMenuCommand(*ctx, kMenuFullScreen);
  EXPECT_EQ(ctx->systemData.fullScreen, 0);
  EXPECT_EQ(ctx->ui.menuState.fullScreen, 0);
  ctx->systemData.fullScreen = ctx->ui.menuState.fullScreen = 1;
  OnMenuCommand(*ctx, kMenuWindow);
  EXPECT_EQ(ctx->systemData.fullScreen, 1);
}

// The command marks the choice in the menu at once, but the outcome shows after the next tick.
// When the platform refuses, that tick moves the mark back to the window item and systemData stays
// at 0.
TEST_F(MenuFixture, RefusedFullScreenShowsWindowCheckedAgainOneFrameLater) {
  ctx->modes.engineState = kModeTitle;
  ctx->modes.windowActive = 1;
  OnMenuCommand(*ctx, kMenuFullScreen);  // headless refuses the switch
  EXPECT_EQ(ctx->ui.menuState.fullScreen, 1) << "the choice is shown first";
  EXPECT_TRUE(platform->items[kMenuFullScreen].checked);
  Tick(*ctx);
  EXPECT_EQ(ctx->systemData.fullScreen, 0);
  EXPECT_EQ(ctx->ui.menuState.fullScreen, 0);
  EXPECT_TRUE(platform->items[kMenuWindow].checked);
  EXPECT_FALSE(platform->items[kMenuFullScreen].checked);
}

// The service is called directly, with no tick to correct the menu later, so the mark has to be
// right when it returns. The result 0 reports the refusal.
TEST_F(MenuFixture, StartUpKeepsTheMarkOffWhenTheStoredFullScreenIsRefused) {
  ctx->systemData.fullScreen = 1;
  EXPECT_EQ(ctx->services.app.setFullScreen(*ctx, 1), 0);
  EXPECT_EQ(ctx->ui.menuState.fullScreen, 0);
}

// The bar is taken off first, so finding it attached afterwards shows that setFullScreen put it
// back. The item states are sent again as well.
TEST_F(MenuFixture, ScreenModeSettingPutsTheBarBackOnTheWindow) {
  AttachMenuBar(*ctx, 0);
  EXPECT_FALSE(platform->attached);
  ctx->ui.menuState.fullScreen = 0;
  ctx->services.app.setFullScreen(*ctx, 0);
  EXPECT_TRUE(platform->attached);
  EXPECT_TRUE(platform->items[kMenuWindow].checked);
}

// The stored fullScreen setting decides here, since the platform itself is not switched. Leaving
// through screenReturnMode leads back to the mode the screen was opened from and attaches the bar
// again.
TEST_F(MenuFixture, SettingsScreenTakesTheBarOffAFullScreenWindowAndPutsItBack) {
  ctx->modes.engineState = kModeGame;
  ctx->script.threads[10].running = 0;
  ctx->systemData.fullScreen = 0;
  EnterMode(*ctx, kModeSettings);
  EXPECT_TRUE(platform->attached) << "windowed, the bar stays";
  EnterMode(*ctx, kModeGame);
  ctx->systemData.fullScreen = 1;
  EnterMode(*ctx, kModeSettings);
  EXPECT_FALSE(platform->attached);
  EnterMode(*ctx, ctx->modes.screenReturnMode);
  EXPECT_TRUE(platform->attached);
}

// Opening a menu and starting to move the window follow the same rule. The sound stops only under
// forced auto mode, and it resumes on closing if the engine is still in game mode.
TEST_F(MenuFixture, ForcedAutoModePausesTheSoundWhileTheMenuIsOpen) {
  struct Case {
    WindowEventType open, close;
  };
  for (Case c : {Case{WindowEventType::MenuOpened, WindowEventType::MenuClosed},
                 Case{WindowEventType::MoveStarted, WindowEventType::MoveEnded}}) {
    ctx->modes.engineState = kModeGame;
    ctx->modes.forcedAutoMode = 0;
    Event(c.open);
    EXPECT_EQ(Paused(), "----") << "without forced auto mode the sound goes on";
    ctx->modes.forcedAutoMode = 1;
    Event(c.open);
    EXPECT_EQ(Paused(), "PPPP");
    Event(c.close);
    EXPECT_EQ(Paused(), "----");
    // Outside game mode the sound stays paused (the menu's command decides).
    Event(c.open);
    // The mode changes between opening and closing, as it does when a menu command opens a
    // routine.
    ctx->modes.engineState = kModeSystemMenu;
    Event(c.close);
    EXPECT_EQ(Paused(), "PPPP");
    // The voices were left paused on purpose, so they are set playing by hand for the next case.
    for (PausableVoice* v : voices) v->paused = false;
  }
}

// The flag changes without a refresh in between, so the item has to follow it when the menu opens.
TEST_F(MenuFixture, MenuOpeningRefreshesTheItems) {
  ctx->ui.menuState.saveEnabled = 1;
  Event(WindowEventType::MenuOpened);
  EXPECT_TRUE(platform->items[kMenuSave].enabled);
  ctx->ui.menuState.saveEnabled = 0;
  Event(WindowEventType::MenuOpened);
  EXPECT_FALSE(platform->items[kMenuSave].enabled);
}

// The event's value is the command id. An id of 0 is no command and leaves the load screen open.
TEST_F(MenuFixture, MenuCommandEventRunsTheCommand) {
  ctx->modes.engineState = kModeGame;
  Event(WindowEventType::MenuCommand, kMenuLoad);
  EXPECT_EQ(ctx->modes.engineState, kModeLoad);
  Event(WindowEventType::MenuCommand, 0);
  EXPECT_EQ(ctx->modes.engineState, kModeLoad);
}

// Activation starts from four paused voices, so a dash marks one that this event resumed. Game
// mode and the plain system menu resume the four, the backlog the music, the settings screen its
// test sound, and the system menu under forced auto mode nothing.
TEST_F(MenuFixture, ActivationResumesWhatTheModeHad) {
  struct Case {
    int mode;
    int forcedAuto;
    const char* after;  // test sound, music, voice, effect
  };
  const Case cases[] = {{kModeGame, 0, "----"},
                        {kModeBacklog, 0, "P-PP"},
                        {kModeSettings, 0, "-PPP"},
                        {kModeSystemMenu, 1, "PPPP"},
                        {kModeSystemMenu, 0, "----"}};
  for (const Case& c : cases) {
    ctx->modes.engineState = c.mode;
    ctx->modes.forcedAutoMode = c.forcedAuto;
    // The window is marked inactive first, so the check after the event proves that activation
    // sets the flag.
    ctx->modes.windowActive = 0;
    PauseEverything();
    Event(WindowEventType::Activate);
    EXPECT_EQ(ctx->modes.windowActive, 1);
    EXPECT_EQ(Paused(), c.after) << "mode " << c.mode << " forced auto " << c.forcedAuto;
  }
  // Losing the focus pauses everything unless the game runs while inactive.
  Event(WindowEventType::Deactivate);
  EXPECT_EQ(Paused(), "PPPP");
  ctx->systemData.runWhenInactive = 1;
  // The voices were paused by the last event. They are set playing again so that an unwanted pause
  // would show in the final string.
  for (PausableVoice* v : voices) v->paused = false;
  Event(WindowEventType::Activate);
  Event(WindowEventType::Deactivate);
  EXPECT_EQ(Paused(), "----");
}

// The backlog screen, with the sounds wired as the engine wires them, pauses
// the playing effects (the voice stops as any mode change stops it);
// switching windows away and back there gives back only the music, and
// leaving the screen everything but the settings' test sound, which ends.
TEST_F(MenuFixture, TheBacklogScreenKeepsItsEffectsPausedUntilItCloses) {
  // The real sound commands and mode changes are installed here because the test is about how they
  // work together.
  InstallSoundCommands(*ctx);
  InstallModeChanges(*ctx);
  // The screen has to be enabled in the script's configuration, and the ASSERT after the mode
  // change makes sure that it really opened before the sounds are compared.
  ctx->script.config.backlogEnabled = 1;
  ctx->modes.engineState = kModeGame;
  ctx->modes.windowActive = 1;
  EnterMode(*ctx, kModeBacklog);
  ASSERT_EQ(ctx->modes.engineState, kModeBacklog);
  // The 0 in third place is the voice channel, which the engine has released. From here on the
  // fixture's voices array holds a dead pointer for it, so the state is read through Paused().
  EXPECT_EQ(Paused(), "--0P") << "only the effect pauses";
  Event(WindowEventType::Deactivate);
  // The effect was already paused and must stay so: toggling it blindly would start it again, and
  // the string would end in a dash.
  EXPECT_EQ(Paused(), "PP0P");
  Event(WindowEventType::Activate);
  EXPECT_EQ(Paused(), "P-0P") << "the music plays again, the effect waits for the story";
  EnterMode(*ctx, kModeGame);
  EXPECT_EQ(ctx->modes.engineState, kModeGame);
  // Leaving the screen resumes the effect and releases the test sound's channel, which accounts
  // for the first 0. The voice does not come back.
  EXPECT_EQ(Paused(), "0-0-");
}

}  // namespace
}  // namespace tavok
