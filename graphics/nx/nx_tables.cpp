/*
 * Fills the blend lookup tables on the first call of Tables() and hands every later caller the
 * same read-only instance, which is never freed.
 */
#include "graphics/nx/nx_tables.h"

#include <algorithm>
#include <cmath>

namespace tavok::nx {
namespace {

void Build(BlendTables& t) {
  for (int a = 0; a < 256; ++a) {
    // The + 1 makes 255 a full weight of 256, so BlendChannel's shift by 8 yields the target
    // exactly.
    t.M[a] = uint16_t(a == 0 ? 0 : a + 1);
    t.Mt[a] = uint16_t(a < 3 ? 0 : a + 1);
    t.R[a] = uint32_t(a) * 0x01010101u;
  }
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 256; ++y) {
      t.P[x][y] = uint8_t((x * y + 127) / 255);
      t.U[x][y] = uint8_t(std::min(255, x + y * (255 - x) / 255));
      if (x == 0) {
        t.W[x][y] = 255;
      } else {
        // For x = 128 and y = 128 the result is 255 / 1.498 = 170.2, stored as 170. x = 0 is kept
        // out because it would divide by zero.
        double s = y, d = x;
        double v = 255.0 * (s / d) / (1.0 - s / 255.0 + s / d);
        t.W[x][y] = uint8_t(std::min(255.0, std::trunc(v)));
      }
    }
  }
  for (int d = 0; d < 256; ++d)
    for (int a = 0; a < 256; ++a) t.UW[d << 8 | a] = uint16_t(t.U[d][a] << 8 | t.W[d][a]);
  t.UW[65536] = t.UW[65537] = 0;
  for (int i = -768; i < 1024; ++i) t.clampStore[i + 768] = uint8_t(std::clamp(i, 0, 255));
}

}  // namespace

const BlendTables& Tables() {
  static const BlendTables* tables = [] {
    auto* t = new BlendTables;
    Build(*t);
    return t;
  }();
  return *tables;
}

}  // namespace tavok::nx
