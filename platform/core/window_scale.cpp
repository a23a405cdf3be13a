/*
 * Divides what the desktop leaves beside the chrome by the picture size: 1920x1080 gives the
 * smaller of 1904/800 = 2 and 1000/600 = 1.
 */
#include "platform/core/window_scale.h"

#include "platform/platform.h"

namespace tavok {

int FittingWindowScale(int usableW, int usableH) {
  const int byWidth = (usableW - kWindowChromeColumns) / kScreenWidth;
  const int byHeight = (usableH - kWindowChromeRows) / kScreenHeight;
  const int scale = byWidth < byHeight ? byWidth : byHeight;
  return scale > 1 ? scale : 1;
}

}  // namespace tavok
