/*
 * Holds the state of a drop-down list and turns pointer, wheel and key input into changes of it,
 * without drawing anything. A choice of line goes through Select and a key move of the highlight
 * through MoveHot; both clamp to the list, so callers may pass indexes past either end. While the
 * list is open the highlight and the selection are separate: keys and pointer move the highlight,
 * and a click on a row or a confirming key sets the selection. Visible changes raise a version
 * counter that tells backends to redraw.
 */
#include "platform/core/drop_down_list.h"

#include <algorithm>

#include "common/log.h"

namespace tavok {

bool ListKeyOf(Key key, ListKey& out) {
  switch (key) {
    case Key::Return: out = ListKey::Enter; return true;
    case Key::Escape: out = ListKey::Escape; return true;
    case Key::Up: out = ListKey::Up; return true;
    case Key::Down: out = ListKey::Down; return true;
    case Key::PageUp: out = ListKey::PageUp; return true;
    case Key::PageDown: out = ListKey::PageDown; return true;
    default: return false;
  }
}

void DropDownList::Show(std::vector<std::string> items, int selected, int x, int y) {
  items_ = std::move(items);
  // An index outside the list means no selection here; it is not clamped to the nearest line as
  // Select would do.
  selected_ = selected >= 0 && selected < int(items_.size()) ? selected : -1;
  x_ = x, y_ = y;
  shown_ = true, open_ = false, focused_ = false;
  top_ = 0, hot_ = -1;
  Changed();
}

void DropDownList::Hide() {
  // Hiding a hidden list leaves the version alone, so it causes no redraw.
  if (!shown_) return;
  shown_ = open_ = focused_ = false;
  items_.clear();
  selected_ = -1;
  Changed();
}

int DropDownList::VisibleRows() const { return std::min(int(items_.size()), kMaxVisibleRows); }

bool DropDownList::InBox(int px, int py) const {
  return px >= x_ && px < x_ + kWidth && py >= y_ && py < y_ + kBoxHeight;
}

// The open list: a one-pixel frame around its rows, right under the box.
bool DropDownList::InList(int px, int py) const {
  const int top = y_ + kBoxHeight;
  return open_ && px >= x_ && px < x_ + kWidth && py >= top && py < top + VisibleRows() * kRowHeight + 2;
}

bool DropDownList::Covers(int px, int py) const { return shown_ && (InBox(px, py) || InList(px, py)); }

void DropDownList::Open() {
  open_ = true;
  hot_ = items_.empty() ? -1 : std::max(selected_, 0);
  const int maxTop = int(items_.size()) - VisibleRows();
  top_ = hot_ < VisibleRows() ? 0 : std::clamp(hot_, 0, maxTop);
  TV_DEBUG("platform", "drop-down list opened (%zu lines, line %d highlighted)", items_.size(), hot_);
  Changed();
}

// Does not raise the version: callers may still change the focus, and call Changed() once they are
// done.
void DropDownList::Close() {
  open_ = false;
  TV_DEBUG("platform", "drop-down list closed (line %d selected)", selected_);
}

void DropDownList::MoveHot(int to) {
  if (items_.empty()) return;
  hot_ = std::clamp(to, 0, LastRow());
  if (hot_ < top_) top_ = hot_;
  if (hot_ >= top_ + VisibleRows()) top_ = hot_ - VisibleRows() + 1;
  Changed();
}

void DropDownList::Select(int line) {
  if (items_.empty()) return;
  selected_ = std::clamp(line, 0, LastRow());
  Changed();
}

bool DropDownList::PointerDown(int px, int py) {
  if (!shown_) return false;
  if (open_) {
    const bool onList = InList(px, py);
    if (onList) {
      const int listTop = y_ + kBoxHeight + 1;
      if (HasScrollBar() && px >= x_ + kWidth - kScrollBarWidth) {
        // The scroll bar: a page up above its middle, a page down below.
        const int page = VisibleRows();
        const int maxTop = int(items_.size()) - page;
        // With 11 rows of 16 pixels the middle lies 88 pixels below listTop. Clamping to maxTop
        // keeps the last page full. Only the view moves, so the highlight may end up outside it.
        top_ = std::clamp(py < listTop + page * kRowHeight / 2 ? top_ - page : top_ + page, 0, maxTop);
        Changed();
        return true;
      }
      // The frame belongs to the list too: a click on the border under 11 rows gives 176 / 16 =
      // 11, which the clamp turns into the last row, 10.
      const int row = top_ + std::clamp((py - listTop) / kRowHeight, 0, VisibleRows() - 1);
      Select(row);
    }
    // A click on the box or anywhere else closes the list; it is the list's.
    Close();
    focused_ = onList || InBox(px, py);
    Changed();
    return true;
  }
  if (InBox(px, py)) {
    focused_ = true;
    Open();
    return true;
  }
  if (focused_) {  // a click on the game takes the keys back
    focused_ = false;
    Changed();
  }
  return false;
}

void DropDownList::PointerMove(int px, int py) {
  if (!InList(px, py)) return;
  if (HasScrollBar() && px >= x_ + kWidth - kScrollBarWidth) return;
  const int row = top_ + std::clamp((py - (y_ + kBoxHeight + 1)) / kRowHeight, 0, VisibleRows() - 1);
  // Moving within one row changes nothing visible, so the version stays.
  if (row != hot_) {
    hot_ = row;
    Changed();
  }
}

bool DropDownList::OtherButtonDown() {
  if (!open_) return false;
  Close();
  Changed();
  return true;
}

void DropDownList::FocusLost() {
  if (!open_ && !focused_) return;
  if (open_) Close();
  focused_ = false;
  Changed();
}

bool DropDownList::Wheel(int notches) {
  if (!shown_ || notches == 0) return false;
  if (open_) {
    // Three lines a notch, and only the view moves; the highlight keeps its line.
    top_ = std::clamp(top_ - 3 * notches, 0, int(items_.size()) - VisibleRows());
    Changed();
    return true;
  }
  if (!focused_) return false;
  Select(selected_ < 0 ? 0 : selected_ - notches);
  return true;
}

bool DropDownList::KeyDown(ListKey key) {
  if (!shown_) return false;
  if (!focused_) {
    if (key != ListKey::Tab) return false;
    focused_ = true;
    Changed();
    return true;
  }
  const int page = std::max(VisibleRows(), 1);
  if (open_) {
    switch (key) {
      case ListKey::Up: MoveHot(hot_ - 1); break;
      case ListKey::Down: MoveHot(hot_ + 1); break;
      case ListKey::PageUp: MoveHot(hot_ - page); break;
      case ListKey::PageDown: MoveHot(hot_ + page); break;
      case ListKey::Home: MoveHot(0); break;
      case ListKey::End: MoveHot(LastRow()); break;
      case ListKey::Enter:
      case ListKey::Toggle:
      case ListKey::Tab:
        // The highlight is -1 when the list is empty, and then there is nothing to take. Enter and
        // Toggle leave the focus on the closed box, while Tab gives it up as well.
        if (hot_ >= 0) Select(hot_);
        Close();
        if (key == ListKey::Tab) focused_ = false;
        Changed();
        break;
      case ListKey::Escape:
        Close();
        Changed();
        break;
    }
    return true;
  }
  // The closed box: the arrows step through the lines at once.
  switch (key) {
    case ListKey::Up: Select(selected_ < 0 ? 0 : selected_ - 1); break;
    // With nothing selected, -1 + 1 picks the first line; on the last line the clamp in Select
    // keeps the selection there.
    case ListKey::Down: Select(selected_ + 1); break;
    case ListKey::PageUp: Select(selected_ - page); break;
    case ListKey::PageDown: Select(selected_ + page); break;
    case ListKey::Home: Select(0); break;
    case ListKey::End: Select(LastRow()); break;
    case ListKey::Toggle: Open(); break;
    case ListKey::Enter:
    case ListKey::Escape:
    case ListKey::Tab:
      focused_ = false;
      Changed();
      break;
  }
  return true;
}

}  // namespace tavok
