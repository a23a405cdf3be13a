#pragma once
// State set by the configuration commands (group 1). The first block is the
// VM's own; the rest belongs to subsystems that read it later and is kept here
// until their owners take it over (each field names its owner).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavok {

using ScriptName = std::array<char, 64>;  // 63 bytes and a terminator

struct ColourPair {
  uint32_t text = 0;    // 0xAARRGGBB
  uint32_t shadow = 0;
};

struct SlotListStyle {  // save: text style of one slot-list line kind
  int32_t size = 0, colour = 0, width = 0, lines = 0;
};

struct SlotListElement {  // save: one element of one slot row
  int32_t enabled = 0, x = 0, y = 0;
};

struct BacklogLayout {  // text: full-screen backlog page
  int32_t rows = 0, nameSize = 0, nameColour = 0, textSize = 0, textColour = 0;
  int32_t lineBytes = 0, lines = 0;
};

struct BacklogRow {
  int32_t shown = 0, nameX = 0, nameY = 0, textX = 0, textY = 0;
};

struct GaijiPair {
  std::string find;  // text to replace
  std::string name;  // gaiji picture name
};

struct ScriptConfig {
  // The VM's own.
  std::array<char, 252> windowTitle{};
  int32_t gameMenuEnabled = 1;
  int32_t backlogEnabled = 1;
  std::array<uint32_t, 3> settingsScreenEntries{};  // text, sound, general pages
  int32_t archiveOpenFailed = 0;
  // Font chooser of a game's settings screen: shown and where (the list
  // itself is the platform's, script/font_chooser.h).
  int32_t fontChooserShown = 0, fontChooserX = 0, fontChooserY = 0;

  // Sound: test sounds (0 master, 1 voice, 2 effects, 3 music).
  std::array<ScriptName, 4> testSoundNames{};
  // Display: layer ranges of overlay groups 2, 3, 4 (0 = not set).
  std::array<std::array<int32_t, 2>, 3> groupRanges{};
  // Text: colour table entries 1..32 at index n-1.
  std::array<ColourPair, 32> colourTable{};
  // Text: speaker-name brackets and line layout.
  std::array<char, 4> nameOpen{}, nameClose{}, nameAliasMark{};
  int32_t showNameBrackets = 0;
  int32_t charsPerLine = 0, maxLines = 0;
  std::array<char, 1024> noLineStart{}, noLineEnd{};
  int32_t nameLayer = -1, nameLayer2 = -1;
  std::vector<std::string> emphasisMarks;  // at most 80 characters
  std::vector<GaijiPair> gaijiPairs;       // at most 100
  std::array<char, 64> gaijiFolder{};
  // Text (read flags) and save: the current scene and its titles.
  int32_t currentScene = 0;
  std::array<char, 64> sceneTitle{}, sceneSubtitle{};
  // Save: slot list of the save and load screens.
  std::array<SlotListStyle, 7> slotListStyles{};
  int32_t slotListLayer = -1;  // marker of the newest save; -1 none
  std::array<std::array<SlotListElement, 7>, 10> slotElements{};
  std::array<char, 64> saveFolder{}, thumbnailFolder{};
  // Text: full-screen backlog layout, and the scroll amount not yet applied.
  BacklogLayout backlogLayout;
  std::array<BacklogRow, 10> backlogRows{};
  int32_t backlogScrollPending = 0;
  // Settings dialog: colour of the text sample.
  int32_t settingsSampleColour = 0;
  // Desktop: the last wallpaper and event-sound requests.
  std::string wallpaperFile;
  int32_t wallpaperStyle = 0;
  std::string eventSoundEvent, eventSoundFile, eventSoundFolder;
};

}  // namespace tavok
