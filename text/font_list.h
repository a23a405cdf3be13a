#pragma once
// The font list of the settings dialog.
namespace tavok {

struct EngineContext;

// Fills ctx.text.fontNames with the installed fixed-pitch Japanese faces
// (Shift-JIS names, at most 1000, none beginning with '@'). Returns 1.
int EnumerateFonts(EngineContext& ctx);

}  // namespace tavok
