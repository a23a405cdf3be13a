#include "app/startup.h"

#include <cstdlib>

#include "app/command_line.h"
#include "app/frame_pacer.h"
#include "app/subsystem_wiring.h"
#include "app/window_proc.h"
#include "archive/file_access.h"
#include "common/log.h"
#include "app/app_state.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "platform/platform.h"
#include "script/scenario.h"
#include "sound/channels.h"
#include "text/text_surfaces.h"

namespace tavok {

namespace {

// The missing-file reporter has no context argument; one platform shows the
// messages of the one running engine.
Platform* g_messagePlatform = nullptr;

void ShowMissingFile(const char* textUtf8, const char* captionUtf8) {
  if (g_messagePlatform) g_messagePlatform->ShowMessageBox(captionUtf8, textUtf8);
}

void HookSetFramePeriod(EngineContext& ctx, int framesPerSecond) {
  SetFramePeriod(ctx.app->framePacer, framesPerSecond);
}

void HookSetWindowTitle(EngineContext& ctx, const char* title) {
  if (ctx.platform && title) ctx.platform->SetTitleShiftJis(title);
}

void HookSetFullScreen(EngineContext& ctx, int on) { SetFullScreenMode(ctx, on != 0); }

}  // namespace

void InstallAppHooks(EngineContext& ctx) {
  VmHooks& h = ctx.script.hooks;
  h.setFramePeriod = &HookSetFramePeriod;
  h.setWindowTitle = &HookSetWindowTitle;
  h.setFullScreen = &HookSetFullScreen;
}

bool StartEngine(EngineContext& ctx, Platform& platform, const CommandLine& cl, std::string& why) {
  ctx.platform = &platform;
  ctx.modes.startSwitches.s = cl.switchS;
  ctx.modes.startSwitches.p = cl.switchP;
  ctx.modes.startSwitches.e = cl.switchE;
  reportMissingFiles = cl.switchF ? 1 : 0;
  // Random operands: seeded with the clock's time in seconds. On the virtual
  // clock that is 0, so a run gives the same numbers every time.
  if (platform.clock().IsVirtual()) std::srand(platform.clock().TimeMs() / 1000);
  g_messagePlatform = &platform;
  SetMissingFileReporter(&ShowMissingFile);
  InstallSubsystems(ctx);
  platform.SetWindowProc([&ctx](const WindowEvent& e) { HandleWindowEvent(ctx, e); });

  if (!platform.CreateMainWindow()) {
    why = "cannot create the main window (see --log error)";
    return false;
  }
  // The menu bar would be built here; this build has none.
  if (!SetupDisplay(ctx)) {
    why = "cannot set up the display";
    return false;
  }
  InstallTextDrawing(ctx);  // the drawers need the display's surfaces
  SetFullScreenMode(ctx, false);
  if (!ctx.modes.startSwitches.s) platform.CenterAndShowWindow();
  if (!OpenSoundSystem(ctx)) {
    why = "cannot open the sound output, not even the null device";
    return false;
  }

  if (!LoadScenario(ctx)) {
    why = std::string("cannot load the scenario: the system script \"") + SystemScriptName(ctx) +
          "\" (or the library script it names) is missing or invalid; --log info says more";
    return false;
  }
  // The text drawers take the stored face (cut to 31 bytes) and the shadow style.
  ctx.text.textFace.fill(0);
  for (size_t i = 0; i + 1 < ctx.text.textFace.size() && ctx.systemData.fontFace[i]; ++i)
    ctx.text.textFace[i] = ctx.systemData.fontFace[i];
  ctx.text.dropShadow = ctx.systemData.dropShadow;
  TV_INFO("app", "start-up done: %d frames per second", ctx.modes.framesPerSecond);
  return true;
}

void StopEngine(EngineContext& ctx) {
  SetMissingFileReporter(nullptr);
  g_messagePlatform = nullptr;
  if (ctx.platform) {
    ctx.platform->SetWindowProc(nullptr);
    ctx.platform->CloseAudio();  // runs CloseSoundSystem
  }
}

}  // namespace tavok
