#pragma once
// The slot list of the save and load screens, drawn on the page surface.
#include <string>
#include <string_view>
#include <vector>

namespace tavok {

struct EngineContext;

// Tabs of pages 0..10 (the quick and automatic saves on the last).
inline constexpr int kSlotPageTabCount = 11;

// The label of file number n ("DATASLOT-001", "QUICKSAVE", ...); empty past 109.
std::string SlotLabel(int number);

// "YYYY/MM/DD hh:mm" of a save time in the local time zone.
std::string SlotDate(long long seconds);

// One character of a slot's text preview at its place in the box.
struct PreviewGlyph {
  int line = 0;
  int x = 0;          // pixels from the box's left edge
  std::string text;   // one character, or the ellipsis that ends a full box
};

// Lays a saved message out in a box of `lineBytes` bytes by `lines` lines at
// text size `size`: escapes, gaiji, bracket marks, ruby readings, link
// targets and the speaker name (after `nameOpen` ... `nameClose`) left out.
std::vector<PreviewGlyph> LayOutPreview(std::string_view text, int lineBytes, int lines, int size,
                                        std::string_view nameOpen, std::string_view nameClose);

// Draws the list of ctx.script.slotPage (installed as the VM's drawSlotList)
// and highlights the page's tab.
void DrawSlotList(EngineContext& ctx);

// The save or load screen opens: the drawn mark, page and layout cleared, and
// the page set to the last save's when it lies in 0..11.
void ResetSlotList(EngineContext& ctx);

}  // namespace tavok
