#pragma once
// Steering the pointer in small steps (a pad's stick): the whole pixels of
// each step move it, the fractions add up until they make a pixel, and the
// pointer stays inside the 800x600 picture.
#include <algorithm>
#include <cmath>

namespace tavok {

class PointerSteer {
 public:
  // (x, y): where the pointer is now, in picture pixels (possibly outside
  // the picture: it then enters at the nearest edge). Returns the new place.
  void Step(int& x, int& y, float dx, float dy) {
    if (x != lastX_ || y != lastY_) restX_ = restY_ = 0;  // the mouse moved it meanwhile
    restX_ += dx;
    restY_ += dy;
    const float wholeX = std::trunc(restX_), wholeY = std::trunc(restY_);
    restX_ -= wholeX;
    restY_ -= wholeY;
    x = std::clamp(std::clamp(x, 0, kWidth - 1) + int(wholeX), 0, kWidth - 1);
    y = std::clamp(std::clamp(y, 0, kHeight - 1) + int(wholeY), 0, kHeight - 1);
    lastX_ = x;
    lastY_ = y;
  }

 private:
  static constexpr int kWidth = 800, kHeight = 600;
  float restX_ = 0, restY_ = 0;
  int lastX_ = -1, lastY_ = -1;
};

}  // namespace tavok
