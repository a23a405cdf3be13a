#include "app/subsystem_wiring.h"

#include "app/startup.h"
#include "engine/engine_context.h"
#include "graphics/display/display_hooks.h"
#include "movie/movie_commands.h"
#include "sound/channels.h"
#include "sound/sound_commands.h"
#include "text/message_engine.h"
#include "ui/hooks/hook_wiring.h"
#include "ui/mode/mode_change.h"

namespace tavok {

void SetMessageWindowSpriteVisible(EngineContext& ctx, int visible) { ShowOverlayGroup(ctx, 0, visible); }
bool MessageWindowSpriteVisible(EngineContext& ctx) { return OverlayGroupShown(ctx, 0) != 0; }

namespace {

void PauseAll(EngineContext& ctx, int pause) { PauseAllChannels(ctx, pause != 0); }
int VoicePlaying(EngineContext& ctx) { return IsVoicePlaying(ctx) ? 1 : 0; }
int WindowVisible(EngineContext& ctx) { return ctx.text.windowVisible; }

}  // namespace

void InstallSubsystems(EngineContext& ctx) {
  InstallAppHooks(ctx);
  InstallModeChanges(ctx);    // flow commands 7, 10, 11
  InstallDisplayHooks(ctx);   // group 2, layer waits, overlay groups, screen clears
  InstallMessageWindow(ctx);  // group 5
  InstallSoundCommands(ctx);  // group 6
  InstallEventHooks(ctx);     // group 4, role hooks of the mode changes
  InstallMovie(ctx);          // the play-movie command, repaints while a movie plays

  ModeChangeHooks& mode = ctx.ui.modeHooks;
  mode.pauseAllChannels = &PauseAll;
  mode.isVoicePlaying = &VoicePlaying;
  mode.stopVoice = &StopVoice;
  mode.releaseChannel = &ReleaseChannel;
  mode.windowVisible = &WindowVisible;
}

}  // namespace tavok
