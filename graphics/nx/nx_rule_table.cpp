#include <algorithm>

#include "graphics/nx/nx_draw_rows.h"
#include "graphics/nx/nx_tables.h"

namespace tavok::nx {

// Rising phases uncover the source where the rule is darkest; phases past 256
// cover it again in the same order. `vague` levels of the rule form a soft edge.
void BuildRuleTable(uint32_t phase, uint32_t vague, uint32_t opacity, uint8_t table[256]) {
  const uint8_t* p = Tables().P[opacity];
  const bool invert = phase > 256;
  const int32_t q = int32_t(invert ? phase - 256 : phase);
  const uint8_t before = invert ? p[0] : p[255];
  const uint8_t after = invert ? p[255] : p[0];
  int32_t i = 0;
  for (; i <= q - 2; ++i) table[i] = before;
  const int32_t edgeEnd = std::min<int32_t>(q - 1 + int32_t(vague), 256);
  for (i = q - 1; i < edgeEnd; ++i) {
    const int32_t k = (i - q + 1) * 255;
    int32_t value = 255 - k / int32_t(vague);
    if (invert) value = 255 - value;
    table[i] = p[value];
  }
  for (i = std::max(i, q - 1); i < 256; ++i) table[i] = after;
}

}  // namespace tavok::nx
