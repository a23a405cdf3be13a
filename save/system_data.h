#pragma once
// Everything stored in system.dat: settings, global variables, read flags.
// The in-memory record keeps the stored order of the fields; the file's exact
// byte layout is produced by its own serialiser, never by copying this struct.
#include <array>
#include <cstdint>

namespace tavok {

inline constexpr int kGlobalVarCount = 1100;
inline constexpr int kReadFlagScenes = 500;
inline constexpr int kReadFlagBytesPerScene = 1250;
inline constexpr int kVoiceCharacters = 64;
inline constexpr int kFontFaceBytes = 128;

struct SystemData {
  int32_t textSpeed;
  int32_t autoCharSpeed;
  int32_t autoLineSpeed;
  int32_t skipReadOnly;
  int32_t skipAfterChoice;
  int32_t holdClickSkip;
  std::array<char, kFontFaceBytes> fontFace;  // Shift-JIS, zero terminated
  int32_t changeReadTextColour;
  int32_t soundEnabled;
  int32_t voiceEnabled;
  int32_t effectEnabled;
  int32_t musicEnabled;
  std::array<int32_t, kVoiceCharacters> characterVoiceEnabled;
  int32_t masterVolume;
  int32_t voiceVolume;
  int32_t effectVolume;
  int32_t musicVolume;
  std::array<int32_t, kVoiceCharacters> characterVoiceVolume;
  int32_t fullScreen;
  int32_t screenEffect;  // 0 quality, 1 speed (16 fps), 2 cut
  int32_t windowTransparency;
  int32_t runWhenInactive;
  int32_t rightClickFunction;
  int32_t middleClickFunction;
  int32_t backlogInWindow;
  std::array<int32_t, kGlobalVarCount> globalVars;  // numbers 1..1100 at index n-1
  std::array<uint8_t, kReadFlagScenes * kReadFlagBytesPerScene> readFlags;
  int32_t lastSavePage;
  int32_t lastSaveSlot;
  int32_t voiceCutOnClick;
  int32_t dropShadow;

  SystemData();  // the defaults of a first start (ResetSystemData)
};

// Clears the record and writes the defaults of a first start.
void ResetSystemData(SystemData& data);

// The default face name, "ＭＳ ゴシック" in Shift JIS.
extern const char kDefaultFontFace[];

}  // namespace tavok
