#pragma once
// The font list of the settings dialog.
namespace tavok {

struct EngineContext;

// Fills ctx.text.fontNames with the installed fixed-pitch Japanese faces
// (Shift-JIS names, at most 1000, none beginning with '@'). Returns 1. Called
// when the list is first shown, not at start-up: listing the fonts reads
// fontconfig's whole configuration, which the first frame has no need of.
int EnumerateFonts(EngineContext& ctx);

// EnumerateFonts when ctx.text.fontNames is empty (the text service listFonts).
void ListFontsOnce(EngineContext& ctx);

}  // namespace tavok
