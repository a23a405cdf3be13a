#pragma once
// The backlog: every logged message with its speaker and voices, and the
// view state of the full-screen backlog page.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tavok {

struct BacklogEntry {
  std::string text;       // the message as shown (after gaiji and ruby expansion)
  int32_t bodyStart = 0;  // where the text after the speaker name begins
  std::string speaker;
  std::string voiceName;  // the name matched against the character table
  std::string voice;      // the voice file set for the message; empty: none
  std::vector<std::string> voices;  // further voices queued within the message
};

struct Backlog {
  // Oldest first. Past the capacity the oldest entry is dropped, so indexes
  // stay 0..size-1 and a long story never stops logging.
  static constexpr size_t kCapacity = 5'000'000;
  std::deque<BacklogEntry> entries;
  int32_t pageEnd = 0;    // one past the newest entry the page shows
  int32_t pageDrawn = 0;  // the page was drawn since the screen opened

  // The backlog inside the message window (script.backlogMode).
  int32_t windowPos = 0;     // the entry the window shows
  int32_t windowRedraw = 0;  // show windowPos on the next update
  int32_t liveMessageId = 0;  // the id of the message that waited when it opened
  int32_t showingNewest = 0;  // the waiting message is being shown again
  // The menu bar's load, save, jump, 1006, title and settings flags before
  // it opened; they come back when it closes.
  std::array<int32_t, 6> menuFlagsBefore{};
};

}  // namespace tavok
