// The drop-down list's behaviour under the pointer and the keys: what it
// takes from the game, which line ends up selected, what stays in view.
#include "platform/core/drop_down_list.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"

namespace tavok {
namespace {

std::vector<std::string> Lines(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("face " + std::to_string(i));
  return v;
}

constexpr int kX = 100, kY = 50;
// A point on visible row r of the open list, and one on the closed box.
int RowY(int r) { return kY + DropDownList::kBoxHeight + 1 + r * DropDownList::kRowHeight + 4; }
constexpr int kBoxY = kY + 5;

TEST(DropDownList, PointerOpensChoosesAndGivesTheClickBack) {
  DropDownList d;
  d.Show(Lines(5), 1, kX, kY);
  EXPECT_FALSE(d.Focused());
  EXPECT_FALSE(d.PointerDown(kX - 1, kBoxY)) << "a click beside the box is the game's";
  ASSERT_TRUE(d.PointerDown(kX + 10, kBoxY));
  EXPECT_TRUE(d.IsOpen());
  EXPECT_EQ(d.HotRow(), 1);
  EXPECT_TRUE(d.Covers(kX + 10, RowY(4)));
  d.PointerMove(kX + 10, RowY(3));
  EXPECT_EQ(d.HotRow(), 3);
  EXPECT_EQ(d.Selection(), 1) << "moving over the list does not choose";
  ASSERT_TRUE(d.PointerDown(kX + 10, RowY(3)));
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(d.Selection(), 3);
  EXPECT_TRUE(d.Focused());
  EXPECT_FALSE(d.Covers(kX + 10, RowY(4))) << "the closed list covers only its box";
  EXPECT_FALSE(d.PointerDown(400, 400));
  EXPECT_FALSE(d.Focused()) << "a click on the game takes the keys back";

  // A click off the open list closes it without choosing, and is the list's.
  ASSERT_TRUE(d.PointerDown(kX + 10, kBoxY));
  EXPECT_TRUE(d.PointerDown(700, 500));
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(d.Selection(), 3);
}

TEST(DropDownList, KeysWorkItOnlyWhileItHasTheFocus) {
  DropDownList d;
  d.Show(Lines(5), 0, kX, kY);
  EXPECT_FALSE(d.KeyDown(ListKey::Down)) << "the game keeps its keys at first";
  EXPECT_EQ(d.Selection(), 0);
  struct Step {
    ListKey key;
    bool open;
    int selection;
    int hot;  // -1: not checked (closed)
  } steps[] = {
      {ListKey::Tab, false, 0, -1},    {ListKey::Down, false, 1, -1},   {ListKey::End, false, 4, -1},
      {ListKey::Up, false, 3, -1},     {ListKey::Toggle, true, 3, 3},   {ListKey::Up, true, 3, 2},
      {ListKey::Home, true, 3, 0},     {ListKey::Escape, false, 3, -1}, {ListKey::Toggle, true, 3, 3},
      {ListKey::Down, true, 3, 4},     {ListKey::Down, true, 3, 4},     {ListKey::Enter, false, 4, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "after key " << int(s.key));
    EXPECT_TRUE(d.KeyDown(s.key));
    EXPECT_EQ(d.IsOpen(), s.open);
    EXPECT_EQ(d.Selection(), s.selection);
    if (s.hot >= 0) {
      EXPECT_EQ(d.HotRow(), s.hot);
    }
    EXPECT_TRUE(d.Focused());
  }
  EXPECT_TRUE(d.KeyDown(ListKey::Enter));
  EXPECT_FALSE(d.Focused()) << "Enter on the closed box gives the keys back";
  EXPECT_FALSE(d.KeyDown(ListKey::Up));
  EXPECT_EQ(d.Selection(), 4);
  // Tab in the open list takes the highlighted line and leaves.
  d.KeyDown(ListKey::Tab), d.KeyDown(ListKey::Toggle), d.KeyDown(ListKey::Up);
  EXPECT_TRUE(d.KeyDown(ListKey::Tab));
  EXPECT_EQ(d.Selection(), 3);
  EXPECT_FALSE(d.IsOpen());
  EXPECT_FALSE(d.Focused());
}

TEST(DropDownList, LongListsScrollToKeepTheHighlightInView) {
  DropDownList d;
  d.Show(Lines(30), 20, kX, kY);
  ASSERT_TRUE(d.HasScrollBar());
  EXPECT_EQ(d.VisibleRows(), DropDownList::kMaxVisibleRows);
  d.PointerDown(kX + 10, kBoxY);
  EXPECT_EQ(d.HotRow(), 20);
  EXPECT_LE(d.TopRow(), 20);
  EXPECT_GT(d.TopRow() + d.VisibleRows(), 20);
  d.KeyDown(ListKey::End);
  EXPECT_EQ(d.TopRow(), 30 - DropDownList::kMaxVisibleRows);
  d.KeyDown(ListKey::Home);
  EXPECT_EQ(d.TopRow(), 0);
  // The scroll bar pages; the wheel moves three lines; neither chooses.
  const int barX = kX + DropDownList::kWidth - 3;
  EXPECT_TRUE(d.PointerDown(barX, RowY(DropDownList::kMaxVisibleRows - 1)));
  EXPECT_EQ(d.TopRow(), DropDownList::kMaxVisibleRows);
  EXPECT_TRUE(d.Wheel(1));
  EXPECT_EQ(d.TopRow(), DropDownList::kMaxVisibleRows - 3);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_EQ(d.Selection(), 20);
  // A click on the first row in view chooses that line.
  d.PointerDown(kX + 10, RowY(0));
  EXPECT_EQ(d.Selection(), DropDownList::kMaxVisibleRows - 3);
}

TEST(DropDownList, OtherButtonsAndLosingTheWindowCloseIt) {
  DropDownList d;
  d.Show(Lines(3), 2, kX, kY);
  EXPECT_FALSE(d.OtherButtonDown()) << "a closed list leaves the other buttons to the game";
  d.PointerDown(kX + 10, kBoxY);
  d.KeyDown(ListKey::Up);
  EXPECT_TRUE(d.OtherButtonDown());
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(d.Selection(), 2) << "closed unchanged";
  EXPECT_TRUE(d.Focused());
  d.KeyDown(ListKey::Toggle);
  d.FocusLost();
  EXPECT_FALSE(d.IsOpen());
  EXPECT_FALSE(d.Focused());
  EXPECT_EQ(d.Selection(), 2);
}

TEST(DropDownList, NoLineSelectedAndNoneShown) {
  DropDownList d;
  d.Show(Lines(3), 7, kX, kY);
  EXPECT_EQ(d.Selection(), -1) << "a selection past the end selects nothing";
  d.KeyDown(ListKey::Tab);
  d.KeyDown(ListKey::Down);
  EXPECT_EQ(d.Selection(), 0);
  d.Hide();
  EXPECT_EQ(d.Selection(), -1);
  EXPECT_FALSE(d.Covers(kX + 10, kBoxY));
  EXPECT_FALSE(d.PointerDown(kX + 10, kBoxY));
  EXPECT_FALSE(d.KeyDown(ListKey::Tab));

  DropDownList empty;
  empty.Show({}, -1, kX, kY);
  EXPECT_TRUE(empty.PointerDown(kX + 10, kBoxY));
  EXPECT_TRUE(empty.KeyDown(ListKey::Down));
  EXPECT_TRUE(empty.KeyDown(ListKey::Enter));
  EXPECT_EQ(empty.Selection(), -1);
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

// Headless, the scripted clicks and keys reach the list first; what it takes
// the game's polled state never shows, until the press is released.
TEST(DropDownListHeadless, WhatTheListTakesTheGameDoesNotSee) {
  std::vector<ScriptedEvent> script;
  std::string error;
  ASSERT_TRUE(ParseScriptedInput("1 move 110 55\n2 down left\n3 up left\n"   // open it
                                 "4 key Down down\n5 key Down up\n"          // highlight the next line
                                 "6 key Return down\n7 key Return up\n"      // take it
                                 "8 key Return down\n9 key Return up\n"      // give the keys back
                                 "10 key Down down\n11 move 400 400\n12 down left\n",
                                 script, &error))
      << error;
  HeadlessPlatform p(std::make_unique<VirtualClock>(0), script);
  p.dropDown().Show({"a", "b", "c"}, 0, 100, 50);
  struct Seen {
    uint32_t tick;
    bool left, down, ret;
  } seen[] = {{2, false, false, false}, {4, false, false, false}, {6, false, false, false},
              {8, false, false, false}, {10, false, true, false}, {12, true, true, false}};
  for (const Seen& s : seen) {
    p.BeforeTick(s.tick - 1);
    p.BeforeTick(s.tick);
    SCOPED_TRACE(testing::Message() << "tick " << s.tick);
    EXPECT_EQ(p.IsButtonDown(MouseButton::Left), s.left);
    EXPECT_EQ(p.IsKeyDown(Key::Down), s.down);
    EXPECT_EQ(p.IsKeyDown(Key::Return), s.ret);
  }
  EXPECT_EQ(p.dropDown().Selection(), 1);
  EXPECT_FALSE(p.dropDown().Focused());
}

}  // namespace
}  // namespace tavok
