// Configuration sub-command 28: the player's settings changed by a script.
#include <algorithm>

#include "script/config_command_view.h"
#include "script/config_commands.h"
#include "script/font_chooser.h"
#include "script/scenario.h"

namespace tavok {
namespace {

// Bits that can be joined in one mask: all three together make 7.
enum VolumeParts { kMusic = 1, kVoice = 2, kEffects = 4 };

void Apply(const SettingsView& v, int which) {
  const ServiceLink& link = v.fontChooser.link;
  link.services.sound.applyVolumes(link.engine, which);
}

}  // namespace

// Except for 3, k plus 100 is the operand tag that names the same setting: 9 and 109 are both
// masterVolume. Values are stored before the services are called, because applyVolumes gets only
// the parts to refresh and ApplyFrameRate gets the whole record.
void ChangeSetting(const SettingsView& view, int k, int32_t i, int32_t v) {
  SystemData& d = view.settings;
  const ServiceLink& link = view.fontChooser.link;
  switch (k) {
    case 0: d.textSpeed = v; break;
    case 1: d.autoCharSpeed = v; break;
    case 2: d.autoLineSpeed = v; break;
    // Takes the face from the chooser; i and v are not used.
    case 3: TakeChosenFace(view.fontChooser); break;
    case 4:
      d.skipReadOnly = v;
      if (v == 0) view.currentMessageUnread = 0;
      break;
    case 5: d.skipAfterChoice = v; break;
    case 6: d.holdClickSkip = v; break;
    case 7: d.changeReadTextColour = v; break;
    case 8: d.soundEnabled = v; Apply(view, kMusic | kVoice | kEffects); break;
    case 9: d.masterVolume = v; Apply(view, kMusic | kVoice | kEffects); break;
    case 10: d.voiceEnabled = v; Apply(view, kVoice); break;
    case 11: d.voiceVolume = v; Apply(view, kVoice); break;
    case 12: d.effectEnabled = v; Apply(view, kEffects); break;
    case 13: d.effectVolume = v; Apply(view, kEffects); break;
    case 14: d.musicEnabled = v; Apply(view, kMusic); break;
    case 15: d.musicVolume = v; Apply(view, kMusic); break;
    case 16:
    case 17:
      // A character number out of range is ignored rather than refused: nothing is stored, no
      // volume is applied, and the command still succeeds.
      if (i < 1 || i > kVoiceCharacters) break;
      (k == 16 ? d.characterVoiceEnabled : d.characterVoiceVolume)[size_t(i - 1)] = v;
      Apply(view, kVoice);
      break;
    case 18:
      // Three places have to agree: the saved setting, the menu's check mark and the window
      // itself.
      d.fullScreen = v;
      view.menuFullScreen = v;
      link.services.app.setFullScreen(link.engine, v);
      break;
    case 19:
      d.screenEffect = v;
      ApplyFrameRate(d, view.modes, link);
      break;
    // The only value limited here: 130 becomes 100 and -5 becomes 0. The other settings keep v as
    // the script gave it.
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
