// Movies inside the running engine: the play-movie command takes over layer
// 0, stops the music, holds the scene script and the menu, and gives them
// back when the movie ends, a click skips it, or a mode change closes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/app_state.h"
#include "app/frame_pacer.h"
#include "app/subsystem_wiring.h"
#include "app/tick.h"
#include "engine/engine_context.h"
#include "graphics/display/display_hooks.h"
#include "graphics/display/display_setup.h"
#include "movie/movie_playback.h"
#include "movie_test_util.h"
#include "platform/headless/headless_platform.h"
#include "script/asm/assembler.h"
#include "script/loader.h"
#include "script/operands.h"
#include "sound/channels.h"
#include "tests/sound/sound_test_util.h"
#include "ui/mode/mode_change.h"

namespace tavok {
namespace {

namespace fs = std::filesystem;
using movietest::MovieKind;

// The outer loop runs over the extensions, so their order here decides which kind is taken, not
// the order of kMovieKinds. Null means that no listed kind has its encoder, and SetUp then skips
// the test.
const MovieKind* AnyMovieKind() {
  for (const char* ext : {"webm", "mp4", "ogv", "avi", "mpg"})
    for (const MovieKind& k : movietest::kMovieKinds)
      if (ext == std::string(k.ext) && movietest::MissingEncoder(k).empty()) return &k;
  return nullptr;
}

// Runs a whole engine on a headless platform and a virtual clock, with a freshly encoded movie of
// one second in a game folder of its own. Tests load a scene script, call Tick by hand and look at
// the context between ticks.
struct MovieScene : ::testing::Test {
  // The process id and the test's name keep test programs running side by side out of each other's
  // folders.
  fs::path dir = fs::temp_directory_path() / ("tavok-movie-scene-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Taken before SetUp changes the working directory, so that TearDown can go back to it.
  fs::path home = fs::current_path();
  HeadlessPlatform platform{std::make_unique<VirtualClock>()};
  std::unique_ptr<EngineContext> ctx = std::make_unique<EngineContext>();
  AppState app;
  std::string movieName;  // the game's name of the movie, "Scenario\..."
  std::string moviePath;

  void SetUp() override {
    const MovieKind* kind = AnyMovieKind();
    if (!kind) GTEST_SKIP() << "ffmpeg cannot make any of the test movies here";
    fs::create_directories(dir / "Scenario" / "movie");
    // The tests name their files relative to the game folder, as in "Scenario\bgm.wav", and create
    // them under dir.
    fs::current_path(dir);
    moviePath = (dir / "Scenario" / "movie" / (std::string("op.") + kind->ext)).string();
    ASSERT_EQ(movietest::MakeMovie(moviePath, *kind, 640, 480, 25, 1.0), "");
    movieName = std::string("Scenario\\Movie\\OP.") + kind->ext;  // any case, as on the game's own system
    ASSERT_TRUE(platform.CreateMainWindow());
    ctx->platform = &platform;
    ctx->modes.windowActive = 1;
    ctx->app = &app;
    SetFramePeriod(app.framePacer, 30);
    ASSERT_EQ(SetupDisplay(*ctx), 1);
    InstallSubsystems(*ctx);
    ASSERT_TRUE(OpenSoundSystem(*ctx));
    ctx->modes.engineState = kModeGame;
    // SIGALRM ends the whole process unless it is handled. The 60 seconds are real time, whatever
    // the virtual clock says, and cover the test body until TearDown cancels them.
    alarm(60);  // a tick that never returns fails the test instead of hanging it
  }
  void TearDown() override {
    alarm(0);
    if (ctx) {
      // The order matters: the movie goes first, then the audio, whose closing still needs the
      // context, and the context last. It holds pointers to app and platform, which are both still
      // alive here.
      CloseMovie(*ctx);
      platform.CloseAudio();  // runs CloseSoundSystem
      ctx.reset();
    }
    // Step out of the folder before it is removed, or the process would be left in a directory
    // that no longer exists.
    fs::current_path(home);
    fs::remove_all(dir);
  }
  // Replaces what the scene thread runs; nothing of it is executed until the next Tick. A failed
  // ASSERT only leaves this helper, so the test itself goes on.
  void Scene(const std::string& source) {
    scriptasm::AsmResult r = scriptasm::Assemble(source, "scene.s");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
    ASSERT_TRUE(LoadScriptFromMemory(*ctx, r.bytes, Thread(ctx->script, kSceneThread)));
  }
  // A script that plays the movie and then sets g1, so G1() tells whether the scene got past the
  // movie command. The long wait after it keeps the script from reaching its end during the test.
  std::string PlayThenMark(int skippable) {
    return "    fx.movie \"" + movieName + "\", " + std::to_string(skippable) + "\n    assign g1 = 1\n    wait 1000, 0\n";
  }
  int32_t G1() { return *VariableRef(*ctx, 2, 1); }
  // Ticks until the movie is over; the number of ticks, or -1 after `limit`.
  int TicksUntilMovieEnds(int limit) {
    // The flag is read after each tick, so a movie ending in the first tick counts as 1 and 0 is
    // never returned.
    for (int n = 1; n <= limit; ++n) {
      Tick(*ctx);
      if (!ctx->modes.moviePlaying) return n;
    }
    return -1;
  }
  void Click() {
    platform.SetButton(MouseButton::Left, true);
    // The button is down for exactly this tick; the release is there for the next one to see.
    Tick(*ctx);
    platform.SetButton(MouseButton::Left, false);
  }
  // What layer 0's surface shows, as packed RGB.
  std::vector<uint8_t> Layer0() {
    // Needs a surface in layer 0, so call it only once a movie has been started.
    const CNxSurface& s = *ctx->display.layers[0].surface;
    return movietest::BgraToRgb(s.GetRow(0), s.GetWidth(), s.GetHeight(), s.GetPitch());
  }
};

TEST_F(MovieScene, StartingEmptiesTheLayersStopsTheMusicAndHoldsTheMenuUntilTheEnd) {
  // A picture in layer 5 and music that is playing.
  LayerSlot& old = ctx->display.layers[5];
  old.group = 1;
  old.surface = std::make_unique<CNxSurface>(32);
  old.surface->Create(64, 64);
  old.sprite = MakeSprite<CNxExtendSprite>(ctx->display.filterSprite);
  soundtest::TempDir waves;
  movietest::WriteFile((dir / "Scenario" / "bgm.wav").string(), soundtest::MakeRampWave(2, 44100, 441000));
  ASSERT_TRUE(LoadChannel(*ctx, kMusicSlot, "Scenario\\bgm.wav"));
  ShowOverlayGroup(*ctx, 0, 1);
  MenuState& menu = ctx->ui.menuState;
  menu.fullScreen = 0;
  // Every entry starts enabled, so that the zeros checked below can only come from the movie. The
  // title entry is the one that must stay on.
  menu.loadEnabled = menu.saveEnabled = menu.jumpEnabled = menu.command1006Enabled = 1;
  menu.titleEnabled = menu.settingsEnabled = 1;
  Scene(PlayThenMark(0));

  Tick(*ctx);
  ASSERT_EQ(ctx->modes.moviePlaying, 1);
  EXPECT_EQ(ctx->display.layers[5].sprite, nullptr) << "every layer is emptied";
  EXPECT_EQ(ctx->display.layers[5].group, 0);
  const LayerSlot& l0 = ctx->display.layers[0];
  ASSERT_TRUE(l0.surface);
  EXPECT_EQ(l0.surface->GetWidth(), 800);
  EXPECT_EQ(l0.surface->GetHeight(), 600);
  EXPECT_EQ(l0.group, 1);
  EXPECT_FALSE(ChannelHasVoice(*ctx, kMusicSlot)) << "the music stops at once";
  EXPECT_EQ(OverlayGroupShown(*ctx, 0), 0) << "the message window is hidden";
  EXPECT_EQ(menu.loadEnabled + menu.saveEnabled + menu.jumpEnabled + menu.command1006Enabled + menu.settingsEnabled, 0);
  EXPECT_EQ(menu.titleEnabled, 1);
  EXPECT_EQ(G1(), 0) << "the scene waits for the movie";

  const int ticks = TicksUntilMovieEnds(100);
  // The tick that started the movie is not in this count, and a few ticks either way are allowed
  // around the nominal 30.
  EXPECT_GE(ticks, 28) << "a 1 s movie at 30 ticks a second";
  EXPECT_LE(ticks, 34);
  EXPECT_EQ(menu.loadEnabled + menu.saveEnabled + menu.jumpEnabled + menu.command1006Enabled, 4);
  EXPECT_EQ(menu.settingsEnabled, 1);
  // The script gets one more tick after the end to run the assignment.
  Tick(*ctx);
  EXPECT_EQ(G1(), 1) << "the scene goes on with the command after the movie";
}

TEST_F(MovieScene, TheLastFrameFillsLayerZeroAndStaysThere) {
  SetSmoothing(*ctx, 1);  // every repaint draws, the last frame too
  Scene(PlayThenMark(0));
  ASSERT_GT(TicksUntilMovieEnds(100), 0);
  // 25 frames a second for 1 s: the last is number 24, stretched to 800x600.
  const std::vector<uint8_t> last = movietest::ReferenceFrame(moviePath, 0, 24, 800, 600);
  ASSERT_FALSE(last.empty());
  // Measured as a signal-to-noise ratio in decibels, since the reference is decoded and scaled
  // separately and need not match byte for byte.
  EXPECT_GT(movietest::Psnr(Layer0(), last), 30.0);
  for (int i = 0; i < 10; ++i) Tick(*ctx);
  EXPECT_GT(movietest::Psnr(Layer0(), last), 30.0) << "layer 0 keeps the last frame";
  const auto shown = movietest::BgraToRgb(platform.FramePixels(), 800, 600, Platform::kFramePitch);
  EXPECT_GT(movietest::Psnr(shown, last), 30.0) << "and the screen shows it";
}

TEST_F(MovieScene, AClickSkipsOnlyASkippableMovie) {
  for (int skippable : {1, 0}) {
    SCOPED_TRACE(skippable ? "skippable" : "not skippable");
    *VariableRef(*ctx, 2, 1) = 0;
    // g1 was just cleared because the round before left it at 1, which would make the last check
    // pass by itself.
    Scene(PlayThenMark(skippable));
    Tick(*ctx);
    ASSERT_EQ(ctx->modes.moviePlaying, 1);
    for (int i = 0; i < 5; ++i) Tick(*ctx);
    Click();
    Tick(*ctx);
    EXPECT_EQ(ctx->modes.moviePlaying, skippable ? 0 : 1);
    EXPECT_EQ(ctx->input.leftDown, 0) << "the click is taken";
    // Eight ticks have gone by: one to start, five in the loop, the click and one more. Of about
    // 30 some 22 remain, so more than 15 shows the click did not cut the movie short; -1 for a
    // movie that never ends fails as well.
    if (!skippable) EXPECT_GT(TicksUntilMovieEnds(100), 15) << "the movie plays on to its end";
    Tick(*ctx);
    EXPECT_EQ(G1(), 1);
  }
}

TEST_F(MovieScene, JumpToUnreadPassesOverSkippableMoviesAndEndsAtOthers) {
  soundtest::TempDir waves;
  movietest::WriteFile((dir / "Scenario" / "bgm.wav").string(), soundtest::MakeRampWave(2, 44100, 441000));
  for (int skippable : {1, 0}) {
    SCOPED_TRACE(skippable ? "skippable" : "not skippable");
    ASSERT_TRUE(LoadChannel(*ctx, kMusicSlot, "Scenario\\bgm.wav"));
    ctx->modes.jumpToUnread = 1;
    ScriptThread& t7 = Thread(ctx->script, kSceneThread);
    // Called directly instead of through a script, so the effects on the flags, the music and the
    // thread can be read before any tick changes them.
    PlayMovie(*ctx, t7, movieName.c_str(), skippable);
    EXPECT_EQ(ctx->modes.moviePlaying, skippable ? 0 : 1);
    EXPECT_EQ(ctx->modes.jumpToUnread, skippable ? 1 : 0);
    EXPECT_EQ(ChannelHasVoice(*ctx, kMusicSlot), skippable != 0) << "only a played movie stops the music";
    EXPECT_EQ(t7.waiting, skippable ? 0 : 1);
    CloseMovie(*ctx);
    // No tick runs in this test to end the movie's hold, so the flag and the thread's wait are
    // reset by hand for the next round.
    ctx->modes.moviePlaying = 0;
    t7.waiting = 0;
  }
}

TEST_F(MovieScene, WithoutSmoothingOnlyEverySecondRepaintDraws) {
  struct Case {
    int smoothing;
    std::vector<int> draws;
  };
  // With smoothing off, repaints alternate, beginning with one that draws; with it on, each one
  // draws.
  for (const Case& c : {Case{0, {1, 0, 1, 0, 1}}, Case{1, {1, 1, 1, 1, 1}}}) {
    SCOPED_TRACE(c.smoothing);
    ctx->display.smoothing = c.smoothing;
    OpenMovie(*ctx, movieName.c_str());
    std::vector<int> draws;
    for (size_t i = 0; i < c.draws.size(); ++i) draws.push_back(PrepareMovieRepaint(*ctx));
    EXPECT_EQ(draws, c.draws);
    CloseMovie(*ctx);
    // The result has three values: 1 to draw the movie, 0 to leave this repaint out and -1 when no
    // movie is open.
    EXPECT_EQ(PrepareMovieRepaint(*ctx), -1) << "without a movie the display paints as usual";
  }
}

TEST_F(MovieScene, AMissingOrDamagedFileEndsAtTheFirstCheck) {
  // The first name is a file of one repeated byte, with no movie in it; the second is never
  // created. Both must let the scene go on instead of holding it forever.
  movietest::WriteFile((dir / "Scenario" / "movie" / "bad.mpg").string(), std::vector<uint8_t>(3000, 0x47));
  for (const char* name : {"Scenario\\movie\\bad.mpg", "Scenario\\movie\\none.mpg"}) {
    SCOPED_TRACE(name);
    *VariableRef(*ctx, 2, 1) = 0;
    Scene(std::string("    fx.movie \"") + name + "\", 0\n    assign g1 = 1\n    wait 1000, 0\n");
    Tick(*ctx);
    EXPECT_EQ(ctx->modes.moviePlaying, 0);
    Tick(*ctx);
    EXPECT_EQ(G1(), 1);
  }
}

TEST_F(MovieScene, AModeChangeClosesTheMovieAndTheNextTickGivesTheMenuBack) {
  ctx->ui.menuState.saveEnabled = 1;
  Scene(PlayThenMark(0));
  Tick(*ctx);
  ASSERT_TRUE(IsMoviePlaying(*ctx));
  EnterMode(*ctx, kModeTitle);
  EXPECT_FALSE(IsMoviePlaying(*ctx));
  // Closing the player and ending the hold are two steps: EnterMode does the first at once, while
  // moviePlaying stays set until the next tick notices that the movie is gone.
  EXPECT_EQ(ctx->modes.moviePlaying, 1);
  Tick(*ctx);
  EXPECT_EQ(ctx->modes.moviePlaying, 0);
}

}  // namespace
}  // namespace tavok
