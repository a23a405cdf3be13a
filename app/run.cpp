#include "app/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/frame_stats.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "common/log.h"
#include "app/app_state.h"
#include "common/quit_signal.h"
#include "engine/engine_context.h"
#include "platform/core/instance_lock.h"
#include "platform/font/face_resolver.h"
#include "platform/headless/headless_platform.h"
#include "movie/movie_library_preload.h"
#include "platform/core/window_module.h"
#include "sound/sound_device.h"

namespace tavok {

namespace {

constexpr const char* kInstanceName = "Tavok v1.2";

int Fail(const std::string& why) {
  std::fprintf(stderr, "tavok: %s\n", why.c_str());
  return kExitStartupFailed;
}

// A relative path taken as the user meant it: against the folder the program
// started in, not the game folder it changes to.
void FromStartingFolder(std::string& path) {
  if (path.empty() || path[0] == '/') return;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
}

// Headless with --headless, or for a "/S" run without a display; otherwise a
// window, which needs a display.
std::unique_ptr<Platform> CreatePlatform(const CommandLine& cl, std::string& why) {
  auto headless = [&]() -> std::unique_ptr<Platform> {
    std::vector<ScriptedEvent> script;
    if (!cl.inputFile.empty() && !LoadScriptedInput(cl.inputFile, script, &why)) return nullptr;
    return std::make_unique<HeadlessPlatform>(MakeClock(cl.virtualClock), std::move(script));
  };
  if (cl.headless || (cl.switchS && !DisplayAvailable())) {
    if (!cl.virtualPadFile.empty()) {
      why = "--virtual-pad drives the window's controllers only: leave out --headless";
      return nullptr;
    }
    return headless();
  }
  if (!cl.inputFile.empty()) {
    why = "--input drives the headless window only: add --headless";
    return nullptr;
  }
  // A window backend that cannot be loaded is a broken installation, not a
  // missing display: even an unattended run stops on it.
  const WindowBackend* backend = LoadWindowBackend(&why);
  if (!backend) return nullptr;
  auto platform = backend->createPlatform(MakeClock(cl.virtualClock), &why);
  if (platform && !cl.virtualPadFile.empty() && !backend->driveVirtualPad(*platform, cl.virtualPadFile, &why))
    return nullptr;
  if (!platform && cl.switchS) {
    // The unattended run never shows its window: a display that cannot be
    // opened does not stop it.
    TV_INFO("app", "%s: running headless", why.c_str());
    return headless();
  }
  if (!platform) why += "; use --headless, or /S for an unattended run";
  return platform;
}

}  // namespace

int RunTavok(int argc, char** argv) {
  const double startMs = SteadyMs();
  // From here on SIGINT and SIGTERM end the run with the usual status, at any
  // point: start-up, a long script turn or the main loop.
  InstallQuitSignals();
  log::ApplyEnvironment();
  CommandLine cl;
  std::string why;
  if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), cl, &why)) return Fail(why);
  if (cl.help) {
    std::fputs(UsageText(), stdout);
    return kExitNormal;
  }
  if (cl.version) {
    std::printf("tavok %s\n", TAVOK_VERSION);
    return kExitNormal;
  }
  if (!cl.logLevel.empty()) {
    log::Level level;
    if (!log::ParseLevel(cl.logLevel, level)) return Fail("unknown log level \"" + cl.logLevel + "\"");
    log::SetLevel(level);
  }
  // Paths given on the command line or the environment are taken before
  // changing folder. The frame-dump folder is made when the first frame is
  // written, so a run that fails to start leaves none behind.
  FromStartingFolder(cl.dumpDir);
  FromStartingFolder(cl.inputFile);
  FromStartingFolder(cl.virtualPadFile);
  FromStartingFolder(cl.audioOut);
  std::unique_ptr<audio::PcmWaveFile> recording;
  if (!cl.audioOut.empty() && !(recording = OpenSoundRecording(cl.audioOut, &why))) return Fail(why);
  if (const char* lockDir = std::getenv("TAVOK_LOCK_DIR"); lockDir && *lockDir) {
    std::string absolute = lockDir;
    FromStartingFolder(absolute);
    setenv("TAVOK_LOCK_DIR", absolute.c_str(), 1);  // read by the instance lock after the change
  }
  if (!cl.gameDir.empty() && chdir(cl.gameDir.c_str()) != 0) {
    return Fail("cannot enter the game folder " + cl.gameDir + ": " + std::strerror(errno));
  }

  InstanceLock lock;
  switch (lock.Acquire(kInstanceName, &why)) {
    case InstanceLock::Result::Acquired: break;
    case InstanceLock::Result::HeldElsewhere:
      std::fprintf(stderr, "tavok: another instance is running (%s)\n", lock.path().c_str());
      return kExitOtherInstance;
    case InstanceLock::Result::Error: return Fail(why);
  }

  std::unique_ptr<Platform> platform = CreatePlatform(cl, why);
  if (!platform) return Fail(why);
  // The movie libraries load on a thread beside the engine's start. A load
  // holds the dynamic loader, so with a window they start only once the
  // window, its renderer and the sound device have loaded their own
  // libraries: the window never appears later for them.
  std::optional<MovieLibraryPreload> moviePreload;
  if (platform->IsHeadless()) moviePreload.emplace(".");
  TV_INFO("app", "platform: %s, %s clock", platform->BackendName(),
          platform->clock().IsVirtual() ? "virtual" : "real");

  // One engine record for the whole run; it is large, so it lives on the heap.
  auto ctx = std::make_unique<EngineContext>();
  ctx->soundSystem.recording = std::move(recording);  // recorded from the moment the sound opens
  AppState app;
  ctx->app = &app;
  platform->ShareFaceResolver(ctx->text.raster.Fonts().Faces());  // the window's menus: the engine's fonts
  // The first text waits only for what is left of fontconfig's load.
  ctx->text.raster.Fonts().Faces()->LoadAhead();
  int status = kExitNormal;
  if (!StartEngine(*ctx, *platform, cl, why)) {
    status = Fail(why);
  } else {
    if (!moviePreload) moviePreload.emplace(".");
    LoopOptions loop;
    loop.maxFrames = cl.maxFrames;
    loop.dumpDir = cl.dumpDir;
    loop.dumpAt = cl.dumpAt;
    FrameStats stats;
    if (cl.frameStats) loop.frameStats = &stats;
    loop.startMs = startMs;
    LoopEnd end = RunMainLoop(*ctx, loop);
    if (cl.frameStats) std::fprintf(stderr, "%s\n", stats.Summary(ctx->app->framePacer.periodMs).c_str());
    if (const char* slow = std::getenv("TAVOK_SLOW_TICKS_MS"); cl.frameStats && slow && *slow)
      std::fprintf(stderr, "frame stats: %s\n", stats.SlowTicks(std::atof(slow)).c_str());
    TV_INFO("app", "main loop ended after %u ticks", ctx->app->tickNumber);
    if (end == LoopEnd::DumpFailed || ctx->app->deliveryFailed) status = kExitStartupFailed;
  }
  // The sound output and the window procedure refer to the context: close
  // them before it goes.
  StopEngine(*ctx);
  ctx.reset();
  platform.reset();
  return status;
}

}  // namespace tavok
