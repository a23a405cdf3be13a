#pragma once
// The size the window opens at: the 800x600 picture at the largest whole
// scale that still fits the desktop, so that a large screen does not show a
// postage stamp and every picture pixel stays a square of screen pixels.
namespace tavok {

// Room the window needs besides the picture: the window manager's frame and
// title, and the menu bar above the picture.
inline constexpr int kWindowChromeColumns = 16;
inline constexpr int kWindowChromeRows = 80;

// The largest whole scale (at least 1) at which the picture and the chrome
// fit a usable desktop area of usableW x usableH points. An unknown area
// (zero or negative) gives 1.
int FittingWindowScale(int usableW, int usableH);

}  // namespace tavok
