// Read flags, skip, auto and hold-to-skip through whole ticks: a scene of
// short messages runs in game mode on the headless platform with the message
// window installed, and the test presses buttons and keys between frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/app_state.h"
#include "app/frame_pacer.h"
#include "app/tick.h"
#include "engine/engine_context.h"
#include "platform/headless/headless_platform.h"
#include "script/asm/assembler.h"
#include "script/dispatcher.h"
#include "script/loader.h"
#include "tests/text/recording_output.h"
#include <fstream>
#include <functional>

#include "sound/channels.h"
#include "sound/sound_commands.h"
#include "tests/sound/sound_test_util.h"
#include "text/message_engine.h"
#include "text/read_flags.h"
#include "text/reading_modes.h"

namespace tavok {
namespace {

// Messages 1..3, then s1 = 1 and the end.
constexpr char kThreeMessages[] = R"(
    msg.show 1, "one"
    msg.show 2, "two"
    msg.show 3, "three"
    assign s1 = 1
    end
)";

// Tests put settings and mode flags straight into the context, assemble a small script into the
// scene thread, then alternate input on the headless platform with ticks and read the outcome from
// ctx->modes, ctx->text and the script's variables. The platform outlives a context: a button
// stays down until the test releases it, even when ctx is replaced. Tests with several cases make
// a new ctx and call SetUp again by hand, so a case must change its settings and load its scene
// after that call, not before.
struct ReadingTick : ::testing::Test {
  HeadlessPlatform platform{std::make_unique<VirtualClock>()};
  std::unique_ptr<EngineContext> ctx = std::make_unique<EngineContext>();
  AppState app;
  // Not owned: the context holds the recorder through text.output. Replacing ctx destroys it, and
  // this pointer is good again once SetUp has run.
  testing::RecordingOutput* output = nullptr;

  // Also called by tests in the middle of a loop, so it resets the app state and wires up
  // everything a fresh context needs. The app pointer must be set before SetFramePeriod, which
  // reaches the frame pacer through it.
  void SetUp() override {
    app = AppState{};
    ctx->app = &app;
    ctx->platform = &platform;
    ctx->modes.windowActive = 1;
    SetFramePeriod(ctx->app->framePacer, 30);
    InstallMessageWindow(*ctx);
    auto out = std::make_unique<testing::RecordingOutput>();
    output = out.get();
    ctx->text.output = std::move(out);
    ctx->modes.engineState = kModeGame;
    ctx->script.config.charsPerLine = 40;
    ctx->script.config.maxLines = 4;
    // With both character speeds at 0 a message is typed whole in the frame that shows it, so the
    // frame counts in the tests measure waiting and not typing.
    ctx->systemData.textSpeed = 0;
    ctx->systemData.autoCharSpeed = 0;
    ctx->systemData.voiceCutOnClick = 0;
    alarm(20);  // a tick that never returns fails the test instead of hanging it
  }
  // Cancels the pending alarm, which belongs to the process and would otherwise go off during a
  // later test.
  void TearDown() override { alarm(0); }

  // Replaces whatever the scene thread ran. A failed ASSERT returns from this helper alone, and
  // the calling test carries on with its next line.
  void LoadScene(const char* source) {
    scriptasm::AsmResult r = scriptasm::Assemble(source, "scene.s");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
    ASSERT_TRUE(LoadScriptFromMemory(*ctx, r.bytes, Thread(ctx->script, kSceneThread)));
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(Tick(*ctx), 1);
  }
  // One press costs two ticks, one with the button down and one with it up. Tests that count
  // frames have to include both.
  void Press(MouseButton b) {
    platform.SetButton(b, true);
    Tick(*ctx);
    platform.SetButton(b, false);
    Tick(*ctx);
  }
  bool SceneRuns() { return Thread(ctx->script, kSceneThread).running != 0; }
  // The message id is trusted only while a message is active; otherwise -1 stands for "nothing on
  // screen", which no scene here uses as an id.
  int32_t ShownId() { return ctx->modes.messageActive ? ctx->text.message.messageId : -1; }
};

TEST_F(ReadingTick, AMessageClickedPastBeforeItWasTypedIsReadNextTime) {
  ctx->systemData.textSpeed = 10;  // slow typing: the click comes long before the end
  ctx->systemData.changeReadTextColour = 1;
  ctx->systemData.skipReadOnly = 1;
  ctx->text.window.textColour = 0;
  ctx->text.window.textReadColour = 1;
  // Colour 0 is white for unread text and colour 1 green for read text, so the two showings can be
  // told apart by the low 24 bits.
  ctx->script.config.colourTable[0] = {0x00FFFFFF, 0};
  ctx->script.config.colourTable[1] = {0x0000FF00, 0};
  // A scene number other than 0, so that the check on scene 2 below can tell flags kept per scene
  // from flags kept per message id.
  ctx->script.config.currentScene = 3;
  LoadScene("top:\n    msg.show 7, \"a long message typed slowly\"\n    jump top\n");
  Ticks(1);
  ASSERT_EQ(ShownId(), 7);
  // The unread state is taken when the message starts and stays 1 while it is up, although its
  // read flag is already set by now.
  EXPECT_EQ(ctx->script.currentMessageUnread, 1);
  EXPECT_EQ(ctx->text.message.currentColours.text & 0xFFFFFF, 0xFFFFFFu) << "first time: unread colours";
  EXPECT_TRUE(IsRead(ctx->systemData, 3, 7)) << "read as soon as it is shown";
  EXPECT_FALSE(IsRead(ctx->systemData, 2, 7)) << "the bit of this scene only";
  Press(MouseButton::Left);  // completes the typing
  Press(MouseButton::Left);  // closes it
  Ticks(1);                  // shown again
  ASSERT_EQ(ShownId(), 7);
  EXPECT_EQ(ctx->script.currentMessageUnread, 0);
  EXPECT_EQ(ctx->text.message.currentColours.text & 0xFFFFFF, 0x00FF00u) << "second time: read colours";
}

TEST_F(ReadingTick, SkippingReadTextStopsAtTheFirstUnreadMessageOnlyUnderReadSkip) {
  struct Case {
    int skipReadOnly;
    bool stops;
  };
  for (Case c : {Case{1, true}, Case{0, false}}) {
    // A fresh context drops the read flags of the previous case; otherwise messages 2 and 3 would
    // count as read in the second one.
    ctx = std::make_unique<EngineContext>();
    SetUp();
    ctx->systemData.skipReadOnly = c.skipReadOnly;
    MarkRead(ctx->systemData, 0, 1);  // 2 and 3 are unread
    LoadScene(kThreeMessages);
    // Set directly, so the checks made when a player starts skipping play no part here.
    ctx->modes.skipMode = 1;
    Ticks(12);
    if (c.stops) {
      EXPECT_EQ(ShownId(), 2) << "held at the first unread message";
      EXPECT_EQ(ctx->modes.skipMode, 0);
      EXPECT_EQ(ctx->modes.stopSkipRequest, 0) << "the request was served";
      // Script variable s1 is sceneVars[0]. Still 0 means the scene never got past message 3 to
      // its assign.
      EXPECT_EQ(ctx->script.sceneVars[0], 0);
    } else {
      EXPECT_FALSE(SceneRuns()) << "all text passes";
      EXPECT_EQ(ctx->script.sceneVars[0], 1);
    }
    EXPECT_TRUE(IsRead(ctx->systemData, 0, 2)) << "skipReadOnly " << c.skipReadOnly;
    // Passing a message by skipping marks it read too, so message 3 is read exactly when the skip
    // ran through.
    EXPECT_EQ(IsRead(ctx->systemData, 0, 3), !c.stops) << "skipReadOnly " << c.skipReadOnly;
  }
}

TEST_F(ReadingTick, TheSkipClickFunctionDoesNotStartOnAnUnreadMessage) {
  ctx->systemData.skipReadOnly = 1;
  ctx->systemData.rightClickFunction = 2;
  MarkRead(ctx->systemData, 0, 2);
  MarkRead(ctx->systemData, 0, 3);
  LoadScene(kThreeMessages);
  Ticks(2);
  ASSERT_EQ(ShownId(), 1);
  // Message 1 is the one left unread. The refused click must also leave it on screen, which the
  // next checks confirm.
  Press(MouseButton::Right);
  EXPECT_EQ(ctx->modes.skipMode, 0) << "message 1 is unread";
  EXPECT_EQ(ShownId(), 1);
  Press(MouseButton::Left);
  Ticks(1);
  ASSERT_EQ(ShownId(), 2);
  Press(MouseButton::Right);
  Ticks(4);
  EXPECT_FALSE(SceneRuns()) << "read messages 2 and 3 were skipped";
  EXPECT_EQ(ctx->script.sceneVars[0], 1);
}

TEST_F(ReadingTick, APadsXTogglesSkippingOfReadText) {
  ctx->systemData.skipReadOnly = 1;
  MarkRead(ctx->systemData, 0, 1);
  LoadScene(R"(
top:
    msg.show 1, "again and again"
    jump top
)");
  Ticks(2);
  ASSERT_EQ(ShownId(), 1);
  // Runs one tick with X at the given level. A press is the change from up to down between two
  // calls.
  auto tickWithX = [&](bool down) {
    platform.SetPadButton(PadButton::X, down);
    Tick(*ctx);
  };
  ctx->modes.transitionActive = 1;
  tickWithX(true);
  EXPECT_EQ(ctx->modes.skipMode, 0) << "refused while a transition runs";
  // X is let go while the transition still runs, so that the next call is a new press and not the
  // refused one held on.
  tickWithX(false);
  ctx->modes.transitionActive = 0;
  tickWithX(true);
  EXPECT_EQ(ctx->modes.skipMode, 1) << "X starts skipping";
  // Three ticks down, then two up. If each held frame toggled, skipMode would go 1, 0, 1, 0 and
  // end at 0.
  for (int i = 0; i < 5; ++i) tickWithX(i < 3);  // held, then let go
  EXPECT_EQ(ctx->modes.skipMode, 1) << "one press is one toggle; the read text keeps passing";
  tickWithX(true);
  // X stays down through these ticks, so they still belong to the single press above.
  Ticks(5);
  EXPECT_EQ(ctx->modes.skipMode, 0) << "X again ends it";
  EXPECT_EQ(ShownId(), 1);
}

TEST_F(ReadingTick, AutoModeWaitsItsLineDelayAfterTheTextEnds) {
  struct Case {
    int fps, screenEffect, lineSpeed;
    int waitFrames;  // frames the ended text stays before it closes
  };
  // At 30 fps a step of line speed is worth 21 frames, and the closing frame adds one: 5 * 21 + 1
  // = 106, 1 * 21 + 1 = 22, 0 * 21 + 1 = 1. The 16 fps case also sets screenEffect, and its 45 is
  // not the 30 fps wait scaled by the frame rate, which would give about 57.
  for (Case c : {Case{30, 0, 0, 1}, Case{30, 0, 5, 106}, Case{16, 1, 5, 45}, Case{30, 0, 1, 22}}) {
    ctx = std::make_unique<EngineContext>();
    SetUp();
    ctx->modes.framesPerSecond = c.fps;
    SetFramePeriod(ctx->app->framePacer, c.fps);
    ctx->systemData.screenEffect = c.screenEffect;
    ctx->systemData.autoLineSpeed = c.lineSpeed;
    LoadScene(kThreeMessages);
    ctx->modes.autoMode = 1;
    Ticks(1);  // message 1 starts and is typed whole in this frame
    ASSERT_EQ(ShownId(), 1);
    ASSERT_EQ(ctx->text.message.textEnded, 1);
    int frames = 0;
    // The limit ends the loop if the message never closes, so the count fails the check below.
    while (ShownId() == 1 && frames < 1000) {
      Ticks(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.waitFrames) << c.fps << " fps, line speed " << c.lineSpeed;
  }
}

TEST_F(ReadingTick, AutoModeStartedOnAnEndedMessageAdvancesAtOnce) {
  ctx->systemData.autoLineSpeed = 5;
  LoadScene(kThreeMessages);
  // With no mode on, the ended message waits for a click, however many ticks pass.
  Ticks(3);
  ASSERT_EQ(ShownId(), 1);
  StartAutoMode(*ctx);
  Ticks(1);
  // Line speed 5 would hold the message for 105 frames if the wait began now. Either no message or
  // message 2 may be up after this tick, so the test asks only that message 1 is gone.
  EXPECT_NE(ShownId(), 1);
}

TEST_F(ReadingTick, HoldingThePrimaryButtonSkipsAfterOneSecond) {
  // With the setting off the hold is still counted frame by frame, but fastForward must stay 0.
  for (int holdClickSkip : {1, 0}) {
    ctx = std::make_unique<EngineContext>();
    SetUp();
    ctx->systemData.holdClickSkip = holdClickSkip;
    ctx->input.leftDown = 0;
    // -1 means the button is not held. UpdateMessageWindow is called without Tick, so leftDown
    // keeps the value given here instead of following the platform's button.
    ctx->modes.clickHoldFrames = -1;
    // Held from the first frame: the count is 0 in the frame of the press.
    for (int frame = 0; frame <= ctx->modes.framesPerSecond + 1; ++frame) {
      ctx->input.leftDown = 1;
      UpdateMessageWindow(*ctx);
      ASSERT_EQ(ctx->modes.clickHoldFrames, frame);
      // The count has to exceed framesPerSecond: at 30 fps a count of 30 does not skip yet, and 31
      // does.
      const bool skipping = holdClickSkip && frame > ctx->modes.framesPerSecond;
      EXPECT_EQ(ctx->modes.fastForward, skipping ? 1 : 0) << "held " << frame << " frames";
    }
    // The frame of the release still counts the hold it ends; the next does not.
    ctx->input.leftDown = 0;
    UpdateMessageWindow(*ctx);
    EXPECT_EQ(ctx->modes.clickHoldFrames, -1);
    UpdateMessageWindow(*ctx);
    EXPECT_EQ(ctx->modes.fastForward, 0);
  }
}

TEST_F(ReadingTick, CtrlHeldSkipsReadTextAndReleasingItEndsTheSkip) {
  ctx->systemData.skipReadOnly = 1;
  for (int id : {1, 2}) MarkRead(ctx->systemData, 0, id);
  LoadScene(kThreeMessages);
  Ticks(1);
  ASSERT_EQ(ShownId(), 1);
  platform.SetKey(Key::Control, true);
  Ticks(8);
  EXPECT_EQ(ShownId(), 3) << "skipped 1 and 2, stopped at unread 3";
  EXPECT_EQ(ctx->modes.skipMode, 0);
  EXPECT_EQ(ctx->modes.ctrlSkip, 0);
  // The key never went up, so this checks that a skip ended by unread text is not started again by
  // the same hold.
  Ticks(5);
  EXPECT_EQ(ShownId(), 3) << "Ctrl still held does not skip the unread message";
  platform.SetKey(Key::Control, false);
  // Lets the engine see the key up before the click that closes message 3.
  Ticks(1);
  Press(MouseButton::Left);
  Ticks(2);
  EXPECT_FALSE(SceneRuns());
}

TEST_F(ReadingTick, AutoOrSkipModeEndsOnAClickTheWheelOrPageKeys) {
  struct Case {
    bool skip;
    const char* what;
    // Called with true to press and with false to release. The platform is a parameter, so the
    // lambdas capture nothing.
    std::function<void(HeadlessPlatform&, bool)> input;
  };
  const Case cases[] = {
      {false, "left click", [](HeadlessPlatform& p, bool d) { p.SetButton(MouseButton::Left, d); }},
      {true, "left click", [](HeadlessPlatform& p, bool d) { p.SetButton(MouseButton::Left, d); }},
      {false, "A", [](HeadlessPlatform& p, bool d) { p.SetKey(Key::A, d); }},
      {true, "Page Down", [](HeadlessPlatform& p, bool d) { p.SetKey(Key::PageDown, d); }},
      {false, "Page Up", [](HeadlessPlatform& p, bool d) { p.SetKey(Key::PageUp, d); }},
      {true, "middle click", [](HeadlessPlatform& p, bool d) { p.SetButton(MouseButton::Middle, d); }},
  };
  for (const Case& c : cases) {
    ctx = std::make_unique<EngineContext>();
    SetUp();
    ctx->systemData.autoLineSpeed = 10;
    // Message 1 is unread in a fresh context, so with read-only skipping the mode would end by
    // itself and the case would pass without any input.
    ctx->systemData.skipReadOnly = 0;
    ctx->systemData.middleClickFunction = 0;
    LoadScene("top:\n    msg.show 1, \"x\"\n    jump top\n");
    (c.skip ? ctx->modes.skipMode : ctx->modes.autoMode) = 1;
    // The scene loops, so the mode is still at work when the input comes. In auto mode, line speed
    // 10 also keeps the message up far longer than these ticks.
    Ticks(3);
    c.input(platform, true);
    Ticks(1);
    c.input(platform, false);
    Ticks(1);
    EXPECT_EQ(ctx->modes.autoMode, 0) << c.what;
    EXPECT_EQ(ctx->modes.skipMode, 0) << c.what;
    EXPECT_EQ(ctx->modes.engineState, kModeGame) << c.what << ": the press only ended the mode";
  }
}

TEST_F(ReadingTick, SkipCommandIsRefusedDuringATransitionAndOnUnreadText) {
  struct Case {
    int transition, unread, skips;
  };
  for (Case c : {Case{0, 0, 1}, Case{1, 0, 0}, Case{0, 1, 0}}) {
    ctx = std::make_unique<EngineContext>();
    SetUp();
    LoadScene("    skip.start\n    end\n");
    ctx->modes.transitionActive = c.transition;
    ctx->script.currentMessageUnread = c.unread;
    ctx->modes.autoMode = 1;
    // Runs the thread directly instead of through Tick, so no frame's input or message update
    // comes between the flags set above and the command.
    RunThread(*ctx, Thread(ctx->script, kSceneThread), 0);
    EXPECT_EQ(ctx->modes.skipMode, c.skips) << c.transition << c.unread;
    EXPECT_EQ(ctx->modes.autoMode, c.skips ? 0 : 1) << "starting to skip ends auto mode";
  }
}

TEST_F(ReadingTick, ForcedAutoModeUsesItsOwnLineSpeedAndEndsTheOtherModes) {
  ctx->systemData.autoLineSpeed = 10;  // 210 frames: not the one used
  LoadScene("    auto.forced 1, 0, 1\n    msg.show 1, \"x\"\n    msg.show 2, \"y\"\n    end\n");
  // Both are switched on beforehand so that the zeros below show the command clearing them.
  ctx->modes.autoMode = ctx->modes.ctrlSkip = 1;
  Ticks(1);  // the command, then its one-turn wait
  EXPECT_EQ(ctx->modes.forcedAutoMode, 1);
  EXPECT_EQ(ctx->modes.autoMode, 0);
  EXPECT_EQ(ctx->modes.ctrlSkip, 0);
  EXPECT_EQ(ShownId(), -1);
  Ticks(1);
  ASSERT_EQ(ShownId(), 1);
  int frames = 0;
  // The limit lies above the 211 frames that the player's own line speed would take, so using the
  // wrong speed shows up as 211 and not as a cut-off count.
  while (ShownId() == 1 && frames < 300) {
    Ticks(1);
    ++frames;
  }
  EXPECT_EQ(frames, 22) << "line speed 1 at 30 fps: 21 frames, then the advance";
}

// Voices of messages: a loose two-second voice file in a temporary game
// folder, played on the null device that follows the virtual clock.
struct VoicedReading : ReadingTick {
  soundtest::TempDir dir;
  char oldDir[4096] = {};

  // The script names its voice file without a path, so the working directory must be the temporary
  // folder before any scene plays one. The old directory is kept for TearDown.
  void SetUp() override {
    ReadingTick::SetUp();
    ASSERT_EQ(getcwd(oldDir, sizeof oldDir), oldDir);
    ASSERT_EQ(chdir(dir.Path("").c_str()), 0);
    // 22050 samples at 11025 Hz last two seconds, or 60 frames at 30 fps. The tests run far fewer
    // ticks, so a silent voice was cut or never started, not played out.
    const std::vector<uint8_t> voice = soundtest::MakeRampWave(1, 11025, 22050);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a scene can open it.
    std::ofstream("voice.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(voice.data()), std::streamsize(voice.size()));
    ASSERT_TRUE(OpenSoundSystem(*ctx));
    InstallSoundCommands(*ctx);
  }
  // Audio closes first, while its context is still alive. The working directory belongs to the
  // process, so it must be put back for the tests that follow.
  void TearDown() override {
    platform.CloseAudio();
    ASSERT_EQ(chdir(oldDir), 0);
    ReadingTick::TearDown();
  }
};

constexpr char kVoicedScene[] = R"(
    cfg.name_marks "【", "】", "／", 1
    snd.voice "voice.wav"
    msg.show 1, "【ミナ】one"
    snd.voice "voice.wav"
    msg.show 2, "【ミナ】two"
    end
)";

TEST_F(VoicedReading, AClickThatClosesTheMessageCutsItsVoiceOnlyWithTheSetting) {
  for (int cut : {1, 0}) {
    ctx->systemData.voiceCutOnClick = cut;
    if (!cut) {
      // Needed before SetUp runs again: SetUp records the current directory, and without this it
      // would record the temporary folder as the one to return to.
      TearDown();
      ctx = std::make_unique<EngineContext>();
      SetUp();
      ctx->systemData.voiceCutOnClick = 0;
    }
    // Only message 1 gets a voice, so anything still playing once message 2 is up must be the
    // voice of message 1.
    LoadScene("    cfg.name_marks \"【\", \"】\", \"／\", 1\n    snd.voice \"voice.wav\"\n"
              "    msg.show 1, \"【ミナ】one\"\n    msg.show 2, \"two\"\n    end\n");
    Ticks(3);
    ASSERT_EQ(ShownId(), 1);
    ASSERT_TRUE(IsVoicePlaying(*ctx)) << "the speaker's voice started";
    Press(MouseButton::Left);
    ASSERT_EQ(ShownId(), 2) << "the next message has no voice of its own";
    EXPECT_EQ(IsVoicePlaying(*ctx), !cut) << "voiceCutOnClick " << cut;
  }
}

TEST_F(VoicedReading, SkippedMessagesStartNoVoiceButTheUnreadOneDoes) {
  ctx->systemData.skipReadOnly = 1;
  MarkRead(ctx->systemData, 0, 1);
  LoadScene(kVoicedScene);
  ctx->modes.skipMode = 1;
  Ticks(1);  // message 1 is shown and closed within the frame
  ASSERT_NE(ShownId(), 1);
  EXPECT_FALSE(IsVoicePlaying(*ctx)) << "read message 1 passes silently";
  Ticks(2);
  ASSERT_EQ(ShownId(), 2);
  EXPECT_EQ(ctx->modes.skipMode, 0);
  EXPECT_TRUE(IsVoicePlaying(*ctx)) << "unread message 2 ends the skip and speaks";
}

// The jump to unread text as the system-menu routine runs it: T3 jumps, then
// notes that it went on.
struct JumpToUnread : ReadingTick {
  // Loads the scene and, in thread 3, a menu routine, then puts the engine in the system menu with
  // the game as the state to return to. One tick must do it all: run the scene forward, end the
  // jump and let the routine go on. The routine reports through s20, which is sceneVars[19] and
  // shared with the scene, so test scenes must leave s20 alone.
  void Jump(const char* scene) {
    LoadScene(scene);
    scriptasm::AsmResult r = scriptasm::Assemble("    jump.unread\n    assign s20 = 1\n    end\n", "menu.s");
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(LoadScriptFromMemory(*ctx, r.bytes, Thread(ctx->script, 3)));
    ctx->modes.engineState = kModeSystemMenu;
    ctx->modes.returnState = kModeGame;
    Ticks(1);
    ASSERT_EQ(ctx->script.sceneVars[19], 1) << "the menu routine went on after the jump";
    EXPECT_EQ(ctx->modes.jumpToUnread, 0);
    EXPECT_EQ(ctx->modes.skipMode, 0);
  }
};

TEST_F(JumpToUnread, StopsAtTheFirstUnreadMessageAndShowsIt) {
  ctx->systemData.skipReadOnly = 1;
  MarkRead(ctx->systemData, 0, 1);
  MarkRead(ctx->systemData, 0, 2);
  Jump(kThreeMessages);
  EXPECT_TRUE(SceneRuns());
  EXPECT_EQ(ShownId(), 3) << "1 and 2 passed unseen";
  EXPECT_EQ(ctx->script.sceneVars[0], 0);
  EXPECT_TRUE(IsRead(ctx->systemData, 0, 3)) << "shown now, so read";
  EXPECT_TRUE(output->windowShown);
}

TEST_F(JumpToUnread, WithNoUnreadTextLeftRunsTheSceneToItsEnd) {
  for (int id : {1, 2, 3}) MarkRead(ctx->systemData, 0, id);
  Jump(kThreeMessages);
  EXPECT_FALSE(SceneRuns());
  EXPECT_EQ(ctx->script.sceneVars[0], 1);
  EXPECT_EQ(ctx->modes.messageActive, 0);
  // No text of a passed message may stay held back, since nothing is left to show it.
  EXPECT_EQ(ctx->text.held.text[0], 0);
  EXPECT_FALSE(output->windowShown) << "no message left to show";
}

TEST_F(JumpToUnread, PassedMessagesStillRunTheirEmptyChoiceLinks) {
  MarkRead(ctx->systemData, 0, 1);
  Jump(R"(
.label chosen 5
    msg.show 1, "[,*5,x,x]"
    msg.show 2, "unread"
    end
chosen:
    assign s3 = 7
    end
)");
  EXPECT_EQ(ctx->script.sceneVars[2], 7) << "label 5 of the passed message ran";
  // The code at "chosen" finishes with an end of its own, yet message 2 still comes up: running
  // the link does not cost the scene its place.
  EXPECT_EQ(ShownId(), 2);
}

// A long stretch of read text: more messages than one script turn's work
// allows, each message a turn of the scene of its own.
TEST_F(JumpToUnread, PassesMoreReadMessagesThanOneTurnsWork) {
  // Has to stay above the number of messages one script turn can pass, or the test would no longer
  // cross that limit.
  constexpr int kRead = 1100;
  std::string scene;
  for (int id = 1; id <= kRead; ++id) {
    scene += "    msg.show " + std::to_string(id) + ", \"read\"\n";
    MarkRead(ctx->systemData, 0, id);
  }
  scene += "    msg.show " + std::to_string(kRead + 1) + ", \"unread\"\n    end\n";
  Jump(scene.c_str());
  EXPECT_TRUE(SceneRuns()) << "the scene was stopped part-way";
  EXPECT_EQ(ShownId(), kRead + 1);
}

// A scene that loops over read text for ever: the jump gives up where it
// stands, and the scene and the menu routine go on.
TEST_F(JumpToUnread, ASceneLoopingOverReadTextIsGivenUpAndKeepsRunning) {
  // The loop's one message is read, so the jump can never find an unread one. Jump still requires
  // the menu routine to go on within its single tick, so giving up must happen inside that tick.
  MarkRead(ctx->systemData, 0, 1);
  Jump(R"(
.label top 1
top:
    msg.show 1, "read again"
    jump top
)");
  EXPECT_TRUE(SceneRuns()) << "the scene itself was not stopped";
  EXPECT_EQ(ctx->modes.jumpToUnread, 0);
}

}  // namespace
}  // namespace tavok
