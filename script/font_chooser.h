#pragma once
// The font chooser a game's own settings screen shows (configuration command
// 29): a drop-down list of the installed faces over the picture, drawn and
// worked by the platform. Command 28 with k 3 takes its selected line as the
// player's face.
namespace tavok {

struct EngineContext;
struct FontChooserView;

// (Re)creates the chooser at picture point (x, y), filled with the face list
// and showing the player's face when it is one of them. The game keeps the
// keys until the player clicks the chooser (or presses Tab).
void ShowFontChooser(const FontChooserView& v, int x, int y);
void DestroyFontChooser(const FontChooserView& v);
void DestroyFontChooser(EngineContext& ctx);  // the engine's own chooser

// The player's face becomes the chooser's selected line. False, changing
// nothing, when no chooser is shown or no line is selected.
bool TakeChosenFace(const FontChooserView& v);

}  // namespace tavok
