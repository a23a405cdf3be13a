#pragma once
// Text state of the engine: the message window, the message being shown,
// the novel page, the colour table and the text drawing state.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/backlog_state.h"
#include "text/message_output.h"
#include "text/message_types.h"
#include "text/text_links.h"
#include "text/text_raster.h"
#include "text/text_rect.h"

namespace tavok {

struct TextState {
  MessageWindow window;
  MessageText message;
  TextLinks links;  // the links of the message, linkCount of them in use
  NovelPage novel;
  HeldMessage held;
  Backlog backlog;
  int32_t windowVisible = 0;  // 0 while the reader has hidden the window

  std::array<ColourPair, kColourCount> colourTable{};  // entries 1..32 at index n-1
  std::string gaijiFolder;                              // folder of the gaiji packs

  // Text drawing state.
  std::array<char, 32> textFace{};  // face of all drawers, Shift-JIS, at most 31 bytes
  int32_t dropShadow = 0;           // 0: four-way outline; else a drop shadow
  TextRect messageDirty, pageDirty; // union of everything drawn since the last clear
  std::vector<std::string> fontNames;  // EnumerateFonts: Shift-JIS names, at most 1000

  // Where the message window draws; the engine installs its own at start-up.
  std::unique_ptr<MessageOutput> output = std::make_unique<NullMessageOutput>();

  // The masks of the runs drawn lately, and the text renderer over them that
  // this engine's text surfaces carry (made at wiring).
  TextRaster raster;
  std::unique_ptr<INxTextRenderer> surfaceText;

  // Self-voicing: the utterances of the parts of the current message after
  // its next click waits, one list a part, read out as each wait is passed.
  std::vector<std::vector<std::string>> speechParts;
};

}  // namespace tavok
