#pragma once
// The full-screen backlog page (engine mode 4): its rows of old messages on
// the page surface, its scrolling, and the voice-replay buttons of its rows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavok {

struct EngineContext;

// Opening the screen: the page ends at the newest entry, not drawn yet.
void ResetBacklogPage(EngineContext& ctx);
// The entry shown in row 1: max(0, pageEnd - rows).
int32_t BacklogFirstShownEntry(EngineContext& ctx);
// Clears the page surface and draws every row; arms the rows' voice buttons.
void DrawBacklogPage(EngineContext& ctx);
// Script scrolling: moves the page end by d entries and draws the page again.
void ScrollBacklogPage(EngineContext& ctx, int32_t d);
// The wheel and Page Up/Down in mode 4. Returns true when the screen was left.
bool ScrollBacklogPageByInput(EngineContext& ctx);
// The tick's drawing: once the backlog script has stopped for the first time.
void DrawBacklogPageOnce(EngineContext& ctx);

// The body of a message as page lines: escapes dropped, "\r" (or "_r") breaks
// lines while a click wait ("\n") does not, as in the window; a ruby group
// keeps its base, a link keeps its caption, and a line breaks before a
// character that would pass `lineBytes` (0: no limit).
std::vector<std::string> BacklogBodyLines(std::string_view body, int32_t lineBytes);

}  // namespace tavok
