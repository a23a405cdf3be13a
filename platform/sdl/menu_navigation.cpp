/*
 * Keeps the menu's state as two indexes, the open popup and the highlighted row, with -1 for none.
 * Pointer and key handlers move them, and Choose stores an enabled item's id until TakeChosen
 * collects it.
 */
#include "platform/sdl/menu_navigation.h"

namespace tavok {

// Items start enabled and unchecked, so states set earlier have to be set again.
void MenuNavigation::Build(const std::vector<MenuPopupSpec>& popups) {
  popups_.clear();
  for (const MenuPopupSpec& p : popups) {
    Popup popup{p.caption, {}};
    for (const MenuItemSpec& i : p.items) popup.items.push_back({i.id, i.text, true, false});
    popups_.push_back(std::move(popup));
  }
  Close();
}

void MenuNavigation::SetItemState(int32_t id, bool enabled, bool checked) {
  for (Popup& p : popups_) {
    for (Item& i : p.items) {
      if (i.id != id) continue;
      i.enabled = enabled;
      i.checked = checked;
    }
  }
}

void MenuNavigation::Open(int popup, bool keyboard) {
  // A bad index leaves the present popup as it is.
  if (popup < 0 || popup >= int(popups_.size())) return;
  open_ = popup;
  highlight_ = keyboard && !popups_[size_t(popup)].items.empty() ? 0 : -1;
}

void MenuNavigation::Close() {
  open_ = -1;
  highlight_ = -1;
}

void MenuNavigation::OnKey(Key key) {
  if (!IsOpen()) return;
  const int popups = int(popups_.size());
  const int rows = int(popups_[size_t(open_)].items.size());
  switch (key) {
    // Adding the count first avoids a negative remainder: with 3 popups, left from 0 gives (0 + 3
    // - 1) % 3 = 2.
    case Key::Left: Open((open_ + popups - 1) % popups, true); break;
    case Key::Right: Open((open_ + 1) % popups, true); break;
    case Key::Up:
      // From no highlight or the first row, Up wraps to the last; grayed rows are stepped on too.
      if (rows) highlight_ = highlight_ <= 0 ? rows - 1 : highlight_ - 1;
      break;
    case Key::Down:
      if (rows) highlight_ = highlight_ < 0 || highlight_ >= rows - 1 ? 0 : highlight_ + 1;
      break;
    case Key::Choose: Choose(highlight_); break;
    case Key::Cancel: Close(); break;
  }
}

void MenuNavigation::OnCaptionClicked(int popup) {
  if (popup == open_) {
    Close();
  } else {
    Open(popup, false);
  }
}

void MenuNavigation::OnCaptionHovered(int popup) {
  if (IsOpen() && popup != open_) Open(popup, false);
}

void MenuNavigation::OnItemHovered(int row) {
  if (IsOpen() && row >= 0 && row < int(popups_[size_t(open_)].items.size())) highlight_ = row;
}

void MenuNavigation::OnItemClicked(int row) { Choose(row); }

void MenuNavigation::Choose(int row) {
  if (!IsOpen() || row < 0 || row >= int(popups_[size_t(open_)].items.size())) return;
  const Item& item = popups_[size_t(open_)].items[size_t(row)];
  if (!item.enabled) return;
  // Survives Close, which resets only the two indexes.
  chosen_ = item.id;
  Close();
}

int32_t MenuNavigation::TakeChosen() {
  int32_t id = chosen_;
  chosen_ = 0;
  return id;
}

}  // namespace tavok
