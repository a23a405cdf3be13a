#pragma once
// What the message window does to the screen. The engine's implementation
// draws into the message surface and shows and hides display layers; tests
// record the calls, so the layout of every character can be checked without
// a screen.
#include <string_view>

#include "text/message_types.h"

namespace tavok {

class MessageOutput {
 public:
  virtual ~MessageOutput() = default;
  // DrawMessageText of one character, ruby character or name at (x, y), top-left of its cell.
  virtual void DrawText(const ColourPair& colours, int x, int y, int size, std::string_view text) = 0;
  // DrawGaiji of picture `name` into the character cell at (x, y).
  virtual void DrawGaiji(int x, int y, int size, std::string_view name) = 0;
  // ClearMessageSurface.
  virtual void ClearSurface() = 0;
  // The message window's own sprite (the text surface).
  virtual void ShowWindow(bool visible) = 0;
  // A picture layer (0-based, never -1) shown or hidden, or its opacity 0..1.
  virtual void ShowLayer(int layer, bool visible) = 0;
  virtual void SetLayerOpacity(int layer, double opacity) = 0;
  // A hint before typing starts: these characters (escapes already left out)
  // will be drawn at `size`, so their glyphs may be rendered ahead in one go.
  // Drawing must give the same pixels whether this did anything or not.
  virtual void PrepareText(int /*size*/, std::string_view /*text*/) {}
};

// Does nothing; the state's output until the engine installs its own.
class NullMessageOutput final : public MessageOutput {
 public:
  void DrawText(const ColourPair&, int, int, int, std::string_view) override {}
  void DrawGaiji(int, int, int, std::string_view) override {}
  void ClearSurface() override {}
  void ShowWindow(bool) override {}
  void ShowLayer(int, bool) override {}
  void SetLayerOpacity(int, double) override {}
};

}  // namespace tavok
