#pragma once
// Text links: runs of message text that react to the pointer and run script
// labels when shown, hovered and clicked (choices are made of them). The
// typewriter creates them (CreateTextLink); message_links.h drives them.
#include <array>
#include <cstdint>
#include <string_view>

#include "script/script_thread.h"

namespace tavok {

struct TextState;
struct MessageEnv;

inline constexpr int kLinkCount = 32;       // links of one message
inline constexpr int kLinkTextBytes = 64;   // caption, NUL-terminated

enum LinkState : int32_t { kLinkNew = 0, kLinkNormal = 1, kLinkHovered = 2, kLinkClicked = 3 };

struct TextLink {
  std::array<char, kLinkTextBytes> linkText{};
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // screen pixels, edges included
  ScriptThread linkThread;  // a stopped copy of the scene thread: its code and labels
  int32_t linkState = kLinkNew;
  int32_t showLabel = 0, hoverLabel = 0, clickLabel = 0;  // label numbers, 0 none
  int32_t size = 0;  // pixel size the caption was drawn at, for redrawing it
};

struct TextLinks {
  std::array<TextLink, kLinkCount> records;
};

// Clears the records of the current message (a new message starts).
void ClearTextLinks(TextLinks& links);

// At "[" (textPos on it): reads caption and fields up to "]", draws the caption
// at once in the link colour at the pen, advances the pen by the caption and
// registers the link (not while the backlog is shown). textPos ends past "]".
void CreateTextLink(TextState& ts, const MessageEnv& env);

// The label number of a link field: "*" and decimal digits; anything else 0.
int32_t LinkFieldLabel(std::string_view field);

}  // namespace tavok
