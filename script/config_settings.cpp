// Configuration sub-command 28: the player's settings changed by a script.
#include <algorithm>

#include "engine/engine_context.h"
#include "script/config_commands.h"
#include "script/font_chooser.h"
#include "script/scenario.h"

namespace tavok {
namespace {

enum VolumeParts { kMusic = 1, kVoice = 2, kEffects = 4 };

void Apply(EngineContext& ctx, int which) {
  ctx.services.sound.applyVolumes(ctx, which);
}

}  // namespace

void ChangeSetting(EngineContext& ctx, int k, int32_t i, int32_t v) {
  SystemData& d = ctx.systemData;
  switch (k) {
    case 0: d.textSpeed = v; break;
    case 1: d.autoCharSpeed = v; break;
    case 2: d.autoLineSpeed = v; break;
    case 3: TakeChosenFace(ctx); break;
    case 4:
      d.skipReadOnly = v;
      if (v == 0) ctx.script.currentMessageUnread = 0;
      break;
    case 5: d.skipAfterChoice = v; break;
    case 6: d.holdClickSkip = v; break;
    case 7: d.changeReadTextColour = v; break;
    case 8: d.soundEnabled = v; Apply(ctx, kMusic | kVoice | kEffects); break;
    case 9: d.masterVolume = v; Apply(ctx, kMusic | kVoice | kEffects); break;
    case 10: d.voiceEnabled = v; Apply(ctx, kVoice); break;
    case 11: d.voiceVolume = v; Apply(ctx, kVoice); break;
    case 12: d.effectEnabled = v; Apply(ctx, kEffects); break;
    case 13: d.effectVolume = v; Apply(ctx, kEffects); break;
    case 14: d.musicEnabled = v; Apply(ctx, kMusic); break;
    case 15: d.musicVolume = v; Apply(ctx, kMusic); break;
    case 16:
    case 17:
      if (i < 1 || i > kVoiceCharacters) break;
      (k == 16 ? d.characterVoiceEnabled : d.characterVoiceVolume)[size_t(i - 1)] = v;
      Apply(ctx, kVoice);
      break;
    case 18:
      d.fullScreen = v;
      ctx.ui.menuState.fullScreen = v;
      ctx.services.app.setFullScreen(ctx, v);
      break;
    case 19:
      d.screenEffect = v;
      ApplyFrameRate(ctx);
      break;
    case 20: d.windowTransparency = std::clamp(v, 0, 100); break;
    case 21: d.runWhenInactive = v; break;
    case 22: d.rightClickFunction = v; break;
    case 23: d.middleClickFunction = v; break;
    case 24: d.voiceCutOnClick = v; break;
    case 25: d.dropShadow = v; break;
    default: break;  // above 25: nothing, and the command succeeds
  }
}

}  // namespace tavok
