#pragma once
// Full screen and a resized window show the 800x600 picture as large as it
// fits, centred, with black bars; the pointer is mapped back to 800x600
// coordinates.
namespace tavok {

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where the picture lands in a drawable area of w x h pixels.
PictureRect LetterboxRect(int w, int h);

// A position in the drawable area to picture coordinates: the picture pixel
// shown at that window pixel. Positions on the bars fall outside 0..799 /
// 0..599 (left of and above the picture negative).
void WindowToPicture(const PictureRect& picture, int wx, int wy, int& px, int& py);

// A position in window points to drawable pixels: a high-density display has
// more pixels than points (pointsW x pointsH points cover pixelsW x pixelsH).
void PointsToPixels(int pointsW, int pointsH, int pixelsW, int pixelsH, int& x, int& y);

}  // namespace tavok
