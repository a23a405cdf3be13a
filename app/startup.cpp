#include "app/startup.h"

#include <cstdlib>

#include "app/command_line.h"
#include "app/frame_pacer.h"
#include "app/menu_bar.h"
#include "app/menu_commands.h"
#include "app/self_voicing_switch.h"
#include "app/subsystem_wiring.h"
#include "app/window_proc.h"
#include "archive/file_access.h"
#include "common/log.h"
#include "app/app_state.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "movie/movie_playback.h"
#include "platform/platform.h"
#include "script/font_chooser.h"
#include "script/scenario.h"
#include "sound/channels.h"
#include "text/text_surfaces.h"

namespace tavok {

namespace {

void HookSetFramePeriod(EngineContext& ctx, int framesPerSecond) {
  SetFramePeriod(ctx.app->framePacer, framesPerSecond);
}

void HookSetWindowTitle(EngineContext& ctx, const char* title) {
  if (ctx.platform && title) ctx.platform->SetTitleShiftJis(title);
}

// The screen-mode setting: the bar goes back on the window (a settings screen
// may have taken it off), shows the new choice, then the switch.
int HookSetFullScreen(EngineContext& ctx, int on) {
  if (ctx.platform && ctx.ui.menuState.menu) ctx.platform->AttachMenuBar(true);
  RefreshMenu(ctx);
  return SetFullScreenMode(ctx, on != 0) ? 1 : 0;
}

void HookAttachMenuBar(EngineContext& ctx, int attach) { AttachMenuBar(ctx, attach); }

}  // namespace

void InstallAppHooks(EngineContext& ctx) {
  AppServices& app = ctx.services.app;
  app.setFramePeriod = &HookSetFramePeriod;
  app.setWindowTitle = &HookSetWindowTitle;
  app.setFullScreen = &HookSetFullScreen;
  app.refreshMenu = &RefreshMenu;
  app.attachMenuBar = &HookAttachMenuBar;
  app.openSettingsPage = &OpenSettingsPage;
  app.destroyFontChooser = &DestroyFontChooser;
}

bool StartEngine(EngineContext& ctx, Platform& platform, const CommandLine& cl, std::string& why) {
  ctx.platform = &platform;
  ctx.modes.startSwitches.s = cl.switchS;
  ctx.modes.startSwitches.p = cl.switchP;
  ctx.modes.startSwitches.e = cl.switchE;
  // The engine's own platform shows its missing-file messages.
  ctx.archives.missingFiles.enabled = cl.switchF ? 1 : 0;
  ctx.archives.missingFiles.show = [&platform](const char* textUtf8, const char* captionUtf8) {
    platform.ShowMessageBox(captionUtf8, textUtf8);
  };
  // Random operands: seeded with the clock's time in seconds. On the virtual
  // clock that is 0, so a run gives the same numbers every time.
  if (platform.clock().IsVirtual()) std::srand(platform.clock().TimeMs() / 1000);
  InstallSubsystems(ctx);
  if (const std::string missing = MissingService(ctx.services); !missing.empty()) {
    why = "the subsystem wiring left service " + missing + " unset";
    return false;
  }
  platform.SetWindowProc([&ctx](const WindowEvent& e) { HandleWindowEvent(ctx, e); });

  if (!platform.CreateMainWindow()) {
    why = "cannot create the main window (see --log error)";
    return false;
  }
  // The headless backend has none; the engine runs the same without it.
  BuildMenuBar(ctx);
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

  std::string reason;
  if (!LoadScenario(ctx, &reason)) {
    why = "cannot load the scenario: " + reason;
    return false;
  }
  // The text drawers take the stored face (cut to 31 bytes) and the shadow style.
  ctx.text.textFace.fill(0);
  for (size_t i = 0; i + 1 < ctx.text.textFace.size() && ctx.systemData.fontFace[i]; ++i)
    ctx.text.textFace[i] = ctx.systemData.fontFace[i];
  ctx.text.dropShadow = ctx.systemData.dropShadow;
  StartSelfVoicing(ctx);
  TV_INFO("app", "start-up done: %d frames per second", ctx.modes.framesPerSecond);
  return true;
}

void StopEngine(EngineContext& ctx) {
  ctx.archives.missingFiles.show = nullptr;  // the platform may go before the context
  CloseMovie(ctx);  // its sound lives on the device closed below
  StopSelfVoicing(ctx);
  if (ctx.platform) {
    ctx.platform->SetWindowProc(nullptr);
    ctx.platform->CloseAudio();  // runs CloseSoundSystem
  }
}

}  // namespace tavok
