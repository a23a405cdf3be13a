#include "app/subsystem_wiring.h"

#include "app/startup.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/layer_commands.h"
#include "graphics/display/layer_wait.h"
#include "graphics/sprite/nx_sprite.h"
#include "script/command_groups.h"
#include "sound/channels.h"
#include "sound/sound_commands.h"
#include "text/message_engine.h"

namespace tavok {

void SetOverlayGroupVisible(EngineContext& ctx, int group, int visible) {
  if (group < 0 || group >= kOverlayGroupCount) return;
  if (CNxSprite* s = ctx.display.overlayGroups[size_t(group)]) s->Show(visible ? 1 : 0);
}

int OverlayGroupVisible(EngineContext& ctx, int group) {
  if (group < 0 || group >= kOverlayGroupCount) return 0;
  CNxSprite* s = ctx.display.overlayGroups[size_t(group)];
  return s && s->Visible() ? 1 : 0;
}

void SetMessageWindowSpriteVisible(EngineContext& ctx, int visible) { SetOverlayGroupVisible(ctx, 0, visible); }
bool MessageWindowSpriteVisible(EngineContext& ctx) { return OverlayGroupVisible(ctx, 0) != 0; }

namespace {

void PauseAll(EngineContext& ctx, int pause) { PauseAllChannels(ctx, pause != 0); }
int VoicePlaying(EngineContext& ctx) { return IsVoicePlaying(ctx) ? 1 : 0; }
void Paint(EngineContext& ctx) { PaintWindow(ctx); }
int WindowVisible(EngineContext& ctx) { return ctx.text.windowVisible; }

}  // namespace

void InstallSubsystems(EngineContext& ctx) {
  InstallAppHooks(ctx);
  InstallGroupHandler(ctx, 2, &RunLayerCommand);
  InstallMessageWindow(ctx);  // group 5
  InstallSoundCommands(ctx);  // group 6

  VmHooks& vm = ctx.script.hooks;
  vm.layerCellAnimActive = &LayerCellAnimActive;
  vm.finishLayerCellAnim = &FinishLayerCellAnim;
  vm.setSmoothing = &SetSmoothing;

  ModeChangeHooks& mode = ctx.ui.modeHooks;
  mode.pauseAllChannels = &PauseAll;
  mode.isVoicePlaying = &VoicePlaying;
  mode.stopVoice = &StopVoice;
  mode.releaseChannel = &ReleaseChannel;
  mode.unloadAllLayers = &UnloadAllLayers;
  mode.unloadGroup4Layers = &UnloadGroup4Layers;
  mode.paintWindow = &Paint;
  mode.setOverlayGroupVisible = &SetOverlayGroupVisible;
  mode.overlayGroupVisible = &OverlayGroupVisible;
  mode.windowVisible = &WindowVisible;
}

}  // namespace tavok
