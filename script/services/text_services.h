#pragma once
// What lower layers and the sounds ask of the message window, the backlog and
// the text drawers (text/ installs it).
#include <cstdint>
#include <string>
#include <vector>

#include "script/services/fallbacks.h"

namespace tavok {

// The voices of one backlog entry, as the backlog hands them to the replay.
struct BacklogVoices {
  std::string speaker;              // matched against the character table
  std::string firstVoice;           // the voice set for the message
  std::vector<std::string> queued;  // further voices of the message
};

struct TextServices {
  // textX + penX (axis 0) and textY + penY (axis 1); without text: 0.
  int32_t (*textPenPosition)(EngineContext&, int axis) = &fallback::TextPenPosition;
  // Flow command 12 hides the message window while a message shows.
  void (*hideMessageWindow)(EngineContext&) = &fallback::ContextVoid;
  int (*windowVisible)(EngineContext&) = &fallback::ContextOne;
  void (*clearMessageText)(EngineContext&) = &fallback::ContextVoid;
  void (*clearPageSurface)(EngineContext&) = &fallback::ContextVoid;
  // Draws a layer's text line into its surface (layer index 0-based); 1 done.
  int (*drawLayerText)(EngineContext&, int layer, uint32_t colour, uint32_t shadow, int32_t x, int32_t y,
                       int32_t size, const char* text) = &fallback::DrawLayerText;

  // Backlog. Scrolling without one keeps the amount in
  // config.backlogScrollPending.
  void (*scrollBacklog)(EngineContext&, int32_t d) = &fallback::ScrollBacklog;
  void (*clearBacklog)(EngineContext&) = &fallback::ContextVoid;
  void (*resetBacklogPage)(EngineContext&) = &fallback::ContextVoid;
  void (*openWindowBacklog)(EngineContext&) = &fallback::ContextVoid;  // returns via backlogMode
  // Ends the window backlog outside its own update: the waiting message shows again.
  void (*closeWindowBacklog)(EngineContext&) = &fallback::ContextVoid;
  // Append an entry with this text and an empty name and voice.
  void (*appendBacklogNote)(EngineContext&, const char* text) = &fallback::AppendBacklogNote;
  int (*backlogCount)(EngineContext&) = &fallback::ContextZero;
  // Backlog entry index shown in row 1 of the full-screen backlog page.
  int32_t (*backlogFirstShownEntry)(EngineContext&) = &fallback::BacklogFirstShownEntry;
  // The voices of backlog entry `entry`; false when there is no such entry.
  bool (*backlogEntryVoices)(EngineContext&, int32_t entry, BacklogVoices& out) = &fallback::BacklogEntryVoices;

  // Novel mode: record `name` as the first voice of the current message
  // (first = 1, resetting its count) or as its next voice.
  int (*novelMode)(EngineContext&) = &fallback::ContextZero;
  void (*recordNovelVoice)(EngineContext&, const char* name, int first) = &fallback::RecordNovelVoice;

  // Fills ctx.text.fontNames when it is still empty: the installed faces are
  // listed when a list is first shown, not at start-up.
  void (*listFonts)(EngineContext&) = &fallback::ContextVoid;
};

}  // namespace tavok
