// The menu bar's keyboard and pointer rules, apart from drawing.
#include "platform/sdl/menu_navigation.h"

#include <gtest/gtest.h>

namespace tavok {
namespace {

using Key = MenuNavigation::Key;

// Three popups of two, three and one items. The lengths differ, so a wrapped highlight shows which
// popup it wrapped in, and the tens digit of an id tells its popup.
MenuNavigation Bar() {
  MenuNavigation nav;
  nav.Build({{"A", {{11, "a1"}, {12, "a2"}}}, {"B", {{21, "b1"}, {22, "b2"}, {23, "b3"}}}, {"C", {{31, "c1"}}}});
  return nav;
}

TEST(MenuNavigation, KeyboardWalksPopupsAndItemsAndChoosesWithReturn) {
  MenuNavigation nav = Bar();
  nav.Open(0, true);
  EXPECT_EQ(nav.OpenPopup(), 0);
  EXPECT_EQ(nav.Highlight(), 0);
  nav.OnKey(Key::Left);  // wraps to the last popup
  EXPECT_EQ(nav.OpenPopup(), 2);
  // Two steps from popup 2: the first wraps to 0, the second reaches 1.
  nav.OnKey(Key::Right);
  nav.OnKey(Key::Right);
  EXPECT_EQ(nav.OpenPopup(), 1);
  EXPECT_EQ(nav.Highlight(), 0);
  nav.OnKey(Key::Up);  // wraps to the last item
  EXPECT_EQ(nav.Highlight(), 2);
  nav.OnKey(Key::Down);
  EXPECT_EQ(nav.Highlight(), 0);
  // The highlight moves from row 0 to row 1 of popup B, whose id is 22; TakeChosen reports that
  // id, not the row.
  nav.OnKey(Key::Down);
  nav.OnKey(Key::Choose);
  EXPECT_FALSE(nav.IsOpen());
  EXPECT_EQ(nav.TakeChosen(), 22);
  // Taking the choice clears it, and 0 stands for no choice, so no item here uses 0 as its id.
  EXPECT_EQ(nav.TakeChosen(), 0) << "taken once";
}

TEST(MenuNavigation, GrayedItemsCannotBeChosen) {
  MenuNavigation nav = Bar();
  nav.SetItemState(12, false, false);
  nav.Open(0, true);
  // The highlight may rest on a grayed row. If Down skipped it, the two-row popup would wrap to
  // item 11, and Choose would close it.
  nav.OnKey(Key::Down);
  nav.OnKey(Key::Choose);
  EXPECT_TRUE(nav.IsOpen()) << "a grayed item keeps the popup open";
  // Clicks are given by row in the open popup, so 1 means item 12.
  nav.OnItemClicked(1);
  EXPECT_TRUE(nav.IsOpen());
  EXPECT_EQ(nav.TakeChosen(), 0);
  nav.SetItemState(12, true, true);
  EXPECT_TRUE(nav.Popups()[0].items[1].checked);
  nav.OnItemClicked(1);
  EXPECT_EQ(nav.TakeChosen(), 12);
}

TEST(MenuNavigation, PointerOpensSwitchesAndClosesPopups) {
  MenuNavigation nav = Bar();
  nav.OnCaptionHovered(1);
  EXPECT_FALSE(nav.IsOpen()) << "pointing at a closed bar opens nothing";
  nav.OnCaptionClicked(1);
  EXPECT_EQ(nav.OpenPopup(), 1);
  EXPECT_EQ(nav.Highlight(), -1) << "the pointer highlights only what it points at";
  nav.OnCaptionHovered(2);
  EXPECT_EQ(nav.OpenPopup(), 2);
  nav.OnItemHovered(5);  // beyond the popup's rows
  EXPECT_EQ(nav.Highlight(), -1);
  nav.OnItemHovered(0);
  EXPECT_EQ(nav.Highlight(), 0);
  // A click on the caption of the popup already open closes it.
  nav.OnCaptionClicked(2);
  EXPECT_FALSE(nav.IsOpen());
  nav.Open(0, false);
  nav.OnKey(Key::Cancel);
  EXPECT_FALSE(nav.IsOpen());
  EXPECT_EQ(nav.TakeChosen(), 0);
}

}  // namespace
}  // namespace tavok
