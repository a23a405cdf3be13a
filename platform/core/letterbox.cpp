#include "platform/core/letterbox.h"

#include "platform/platform.h"

namespace tavok {

PictureRect LetterboxRect(int w, int h) {
  if (w <= 0 || h <= 0) return {0, 0, kScreenWidth, kScreenHeight};
  int pw = w, ph = w * kScreenHeight / kScreenWidth;
  if (ph > h) ph = h, pw = h * kScreenWidth / kScreenHeight;
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

namespace {
// v x full / shown, rounded towards minus infinity.
int Scale(int v, int full, int shown) {
  long long n = static_cast<long long>(v) * full;
  return static_cast<int>(n >= 0 ? n / shown : -((-n + shown - 1) / shown));
}
}  // namespace

void WindowToPicture(const PictureRect& p, int wx, int wy, int& px, int& py) {
  // Through the centre of the window pixel, as the scaled picture is drawn:
  // the pointer then names the picture pixel shown under it (taking the
  // pixel's left edge would name its neighbour at some scales).
  px = Scale(2 * (wx - p.x) + 1, kScreenWidth, 2 * p.w);
  py = Scale(2 * (wy - p.y) + 1, kScreenHeight, 2 * p.h);
}

void PointsToPixels(int pointsW, int pointsH, int pixelsW, int pixelsH, int& x, int& y) {
  if (pointsW > 0 && pixelsW > 0) x = Scale(x, pixelsW, pointsW);
  if (pointsH > 0 && pixelsH > 0) y = Scale(y, pixelsH, pointsH);
}

}  // namespace tavok
