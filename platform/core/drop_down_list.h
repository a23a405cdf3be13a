#pragma once
// A drop-down list lying over the picture (a game's own settings screen
// offers the installed faces in one): a closed box showing the selected line
// and, while open, the list below it. This is its behaviour alone, in picture
// pixels; each backend feeds it the player's input and draws it.
//
// It starts without the keyboard focus: the game keeps its keys. A click on
// the box (or Tab while it is shown) gives it the focus; then the arrow keys
// choose a line, F4 or Alt+Down opens the list, Enter takes the line under the
// highlight, Escape closes the list unchanged, and Enter, Escape or Tab on the
// closed box give the keys back to the game.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/keys.h"

namespace tavok {

enum class ListKey { Up, Down, PageUp, PageDown, Home, End, Enter, Escape, Tab, Toggle };

// The list's meaning of a key the engine polls (Return, Escape, the arrows up
// and down, the page keys); false for the others.
bool ListKeyOf(Key key, ListKey& out);

class DropDownList {
 public:
  static constexpr int kWidth = 200;
  static constexpr int kBoxHeight = 20;
  static constexpr int kRowHeight = 16;
  static constexpr int kMaxVisibleRows = 11;  // with the box, the control's 200 pixels
  static constexpr int kScrollBarWidth = 14;

  // Shows the box at (x, y) with `items` (UTF-8) and line `selected` (-1:
  // none); a list shown before is replaced.
  void Show(std::vector<std::string> items, int selected, int x, int y);
  void Hide();

  bool Shown() const { return shown_; }
  bool IsOpen() const { return open_; }
  bool Focused() const { return focused_; }
  // The selected line, -1 when none is selected or nothing is shown.
  int Selection() const { return shown_ ? selected_ : -1; }
  const std::vector<std::string>& Items() const { return items_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  // While open: the first line in view and the highlighted line.
  int TopRow() const { return top_; }
  int HotRow() const { return hot_; }
  int VisibleRows() const;
  bool HasScrollBar() const { return int(items_.size()) > kMaxVisibleRows; }
  // Grows with every change the player can see (backends redraw then).
  uint64_t Version() const { return version_; }

  // The pointer is over what is shown (the box, or the open list).
  bool Covers(int px, int py) const;

  // Each returns true when the list took the input: the game must not see it.
  bool PointerDown(int px, int py);  // the primary button went down
  void PointerMove(int px, int py);
  bool Wheel(int notches);  // positive: away from the player (up)
  bool KeyDown(ListKey key);
  // Another button went down: it closes an open list (and is then the
  // list's, true). The window lost the focus: the list closes and the keys
  // go back to the game.
  bool OtherButtonDown();
  void FocusLost();

 private:
  bool InBox(int px, int py) const;
  bool InList(int px, int py) const;
  void Open();
  void Close();
  void MoveHot(int to);
  void Select(int line);
  void Changed() { ++version_; }
  int LastRow() const { return int(items_.size()) - 1; }

  std::vector<std::string> items_;
  int selected_ = -1;
  int x_ = 0, y_ = 0;
  bool shown_ = false, open_ = false, focused_ = false;
  int top_ = 0, hot_ = -1;
  uint64_t version_ = 0;
};

}  // namespace tavok
