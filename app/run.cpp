#include "app/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "common/log.h"
#include "app/app_state.h"
#include "engine/engine_context.h"
#include "platform/core/instance_lock.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_platform.h"

namespace tavok {

namespace {

constexpr const char* kInstanceName = "Tavok v1.2";

int Fail(const std::string& why) {
  std::fprintf(stderr, "tavok: %s\n", why.c_str());
  return kExitStartupFailed;
}

bool EnsureFolder(const std::string& dir, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir)) {
    why = "cannot create the folder " + dir + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

// Headless with --headless, or for a "/S" run without a display; otherwise a
// window, which needs a display.
std::unique_ptr<Platform> CreatePlatform(const CommandLine& cl, std::string& why) {
  auto headless = [&]() -> std::unique_ptr<Platform> {
    std::vector<ScriptedEvent> script;
    if (!cl.inputFile.empty() && !LoadScriptedInput(cl.inputFile, script, &why)) return nullptr;
    HeadlessPlatform::InstallQuitSignals();
    return std::make_unique<HeadlessPlatform>(MakeClock(cl.virtualClock), std::move(script));
  };
  if (cl.headless || (cl.switchS && !DisplayAvailable())) return headless();
  if (!cl.inputFile.empty()) {
    why = "--input drives the headless window only: add --headless";
    return nullptr;
  }
  auto platform = CreateSdlPlatform(MakeClock(cl.virtualClock), &why);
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
  // Paths given on the command line are taken before changing folder.
  if (!cl.dumpDir.empty() && !EnsureFolder(cl.dumpDir, why)) return Fail(why);
  if (!cl.dumpDir.empty() && cl.dumpDir[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) cl.dumpDir = std::string(cwd) + "/" + cl.dumpDir;
  }
  if (!cl.inputFile.empty() && cl.inputFile[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) cl.inputFile = std::string(cwd) + "/" + cl.inputFile;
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
  TV_INFO("app", "platform: %s, %s clock", platform->BackendName(),
          platform->clock().IsVirtual() ? "virtual" : "real");

  // One engine record for the whole run; it is large, so it lives on the heap.
  auto ctx = std::make_unique<EngineContext>();
  AppState app;
  ctx->app = &app;
  int status = kExitNormal;
  if (!StartEngine(*ctx, *platform, cl, why)) {
    status = Fail(why);
  } else {
    LoopOptions loop;
    loop.maxFrames = cl.maxFrames;
    loop.dumpDir = cl.dumpDir;
    loop.dumpAt = cl.dumpAt;
    LoopEnd end = RunMainLoop(*ctx, loop);
    TV_INFO("app", "main loop ended after %u ticks", ctx->app->tickNumber);
    if (end == LoopEnd::DumpFailed) status = kExitStartupFailed;
  }
  // The sound output and the window procedure refer to the context: close
  // them before it goes.
  StopEngine(*ctx);
  ctx.reset();
  platform.reset();
  return status;
}

}  // namespace tavok
