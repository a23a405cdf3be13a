#pragma once
// The menu bar's state apart from drawing: its popups with the items' enable
// and check states, which popup is open, which item the keyboard or pointer
// points at, and what the player chose. The SDL view feeds it pointer hits
// and keys and draws what it says.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavok {

class MenuNavigation {
 public:
  struct Item {
    int32_t id = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
  };
  struct Popup {
    std::string caption;
    std::vector<Item> items;
  };
  enum class Key { Left, Right, Up, Down, Choose, Cancel };

  void Build(const std::vector<MenuPopupSpec>& popups);
  void SetItemState(int32_t id, bool enabled, bool checked);
  const std::vector<Popup>& Popups() const { return popups_; }

  // Keyboard opening points at the popup's first item; the pointer at none.
  void Open(int popup, bool keyboard);
  void Close();
  bool IsOpen() const { return open_ >= 0; }
  int OpenPopup() const { return open_; }
  int Highlight() const { return highlight_; }

  void OnKey(Key key);
  // A caption clicked opens its popup, or closes the bar when it is open.
  void OnCaptionClicked(int popup);
  // With a popup open, pointing at another caption opens that one instead.
  void OnCaptionHovered(int popup);
  void OnItemHovered(int row);
  // An enabled item is chosen and the bar closes; a grayed one does nothing.
  void OnItemClicked(int row);

  // The id chosen since the last call (0 none).
  int32_t TakeChosen();

 private:
  void Choose(int row);

  std::vector<Popup> popups_;
  int open_ = -1;
  int highlight_ = -1;
  int32_t chosen_ = 0;
};

}  // namespace tavok
