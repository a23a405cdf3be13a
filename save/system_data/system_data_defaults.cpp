// Defaults of the player's settings on a first start (no system.dat yet).
#include <cstddef>
#include <cstring>

#include "save/system_data.h"

namespace tavok {

// "ＭＳ ゴシック" in Shift JIS.
const char kDefaultFontFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// The record keeps the stored field order, so the file's serialiser can walk it
// field by field; these pin the offsets it will write.
static_assert(offsetof(SystemData, fontFace) == 0x018);
static_assert(offsetof(SystemData, characterVoiceEnabled) == 0x0AC);
static_assert(offsetof(SystemData, fullScreen) == 0x2BC);
static_assert(offsetof(SystemData, globalVars) == 0x2D8);
static_assert(offsetof(SystemData, readFlags) == 0x1408);
static_assert(offsetof(SystemData, lastSavePage) == 0x99D70);
static_assert(sizeof(SystemData) == 630144);

SystemData::SystemData() { ResetSystemData(*this); }

void ResetSystemData(SystemData& d) {
  d.textSpeed = 5;
  d.autoCharSpeed = 5;
  d.autoLineSpeed = 5;
  d.skipReadOnly = 1;
  d.skipAfterChoice = 0;
  d.holdClickSkip = 1;
  d.fontFace.fill(0);
  std::memcpy(d.fontFace.data(), kDefaultFontFace, sizeof(kDefaultFontFace));
  d.changeReadTextColour = 0;
  d.soundEnabled = 1;
  d.voiceEnabled = 1;
  d.effectEnabled = 1;
  d.musicEnabled = 1;
  d.characterVoiceEnabled.fill(1);
  d.masterVolume = 4;
  d.voiceVolume = 4;
  d.effectVolume = 4;
  d.musicVolume = 4;
  d.characterVoiceVolume.fill(4);
  d.fullScreen = 0;
  d.screenEffect = 0;
  d.windowTransparency = 20;
  d.runWhenInactive = 0;
  d.rightClickFunction = 0;
  d.middleClickFunction = 2;
  d.backlogInWindow = 0;
  d.globalVars.fill(0);
  d.readFlags.fill(0);
  d.lastSavePage = -1;
  d.lastSaveSlot = -1;
  d.voiceCutOnClick = 1;
  d.dropShadow = 0;
}

}  // namespace tavok
