#pragma once
// Records of the message window: its layout (set by group 5 and the
// configuration commands), the state of the message being shown, and the
// page of novel mode.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/config_state.h"  // ColourPair, GaijiPair

namespace tavok {

struct ScriptThread;

inline constexpr int kColourCount = 32;
inline constexpr int kTextBytes = 1024;
inline constexpr int kNameBytes = 64;
inline constexpr int kRubyBand = 11;  // pixels of the ruby band above a line; also the ruby font size

// Layout values scripts give (text sizes, positions, line lengths, lines a
// page) are kept where the typewriter's arithmetic cannot overflow: a size up
// to the largest cell the rasteriser draws, the others to 100,000. Anything
// past them lies off the screen, or past what a 1023-byte message reaches,
// either way.
inline constexpr int32_t kMaxTextSize = 2400;
inline constexpr int32_t kMaxLayoutValue = 100000;
inline int32_t ClampTextSize(int32_t v) { return std::clamp(v, -kMaxTextSize, kMaxTextSize); }
inline int32_t ClampLayoutValue(int32_t v) { return std::clamp(v, -kMaxLayoutValue, kMaxLayoutValue); }

// Layout of the window. Colour indices are 0-based into the colour table;
// layer indices 0-based, -1 = none.
struct MessageWindow {
  int32_t textLayer = -1, textX = 0, textY = 0, fontSize = 0, baseFontSize = 0;
  int32_t textColour = 0, textReadColour = 0, linkColour = 0, linkHoverColour = 0;
  int32_t nameLayer = -1, nameLayer2 = -1, nameX = 0, nameY = 0, nameSize = 0;
  int32_t nameColour = 0, nameReadColour = 0, nameBacklogColour = 0, textBacklogColour = 0;
  int32_t centerLines = 0, centerVertically = 0, novelMode = 0;
  int32_t charsPerLine = 0, maxLines = 0;  // line length in bytes (full width counts 2), lines per page
  std::string noLineStart, noLineEnd;      // two-byte characters that may not begin / end a line
  std::string nameOpen, nameClose, nameAliasMark;
  int32_t showNameBrackets = 0;
  std::vector<GaijiPair> gaijiPairs;        // at most 100, applied in order
  std::vector<std::string> emphasisMarks;   // at most 80, each at most 3 bytes
  // Click-wait hooks: copies of the thread that ran group 5 sub 4; shared
  // ownership keeps their code alive.
  std::shared_ptr<ScriptThread> waitStartThread, waitEndThread;
  uint32_t waitStartLabel = 0, waitEndLabel = 0;
  int32_t waitHookActive = 0;
};

// The message being shown; cleared at the start of every message.
struct MessageText {
  int32_t clickWait = 0;   // typing stopped at "\n" or the end, waiting for the reader
  int32_t textEnded = 0;   // the typewriter reached the end
  int32_t messageId = 0;
  int32_t completeNow = 0;  // show the rest up to the next wait at once
  std::array<char, kTextBytes> displayText{};
  int32_t textPos = 0;
  std::array<char, kNameBytes> speakerName{}, voiceName{};
  int32_t speakerIndex = -1;
  int32_t penX = 0, penY = 0;  // relative to (textX, textY); penY is the top of the line's text cell
  int32_t fadeCounter = 0, autoWaitCounter = 0;
  int32_t column = 0, line = 0;  // bytes on the current line, line from 0
  int32_t inRuby = 0, rubyX = 0, rubyY = 0, rubyBaseCount = 0;
  ColourPair currentColours;
  int32_t linkCount = 0;
  // Our own, beside the block: frames left of an inline "\w" wait, and "\p" seen.
  int32_t inlineWaitFrames = 0;
  int32_t proceedRequested = 0;
};

struct NovelVoices {
  int32_t count = 0;
  std::array<std::array<char, 50>, 10> files{};
};

// Novel mode: the messages on the current page.
struct NovelPage {
  static constexpr int kMaxMessages = 50;
  int32_t count = 0;
  std::array<int32_t, kMaxMessages> ids{};
  std::array<std::array<char, 1000>, kMaxMessages> texts{};
  std::array<NovelVoices, kMaxMessages> voices{};
  int32_t nextLine = 0, nextY = 0;  // where the next message starts
};

// Held message of the jump to unread text.
struct HeldMessage {
  int32_t seen = 0;
  int32_t id = 0;
  std::array<char, kTextBytes> text{};
};

}  // namespace tavok
