#include "text/nx_font.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/font/font_rasteriser.h"

namespace tavok {

void CNxFont::SetFaceName(std::string_view face) {
  std::memset(logFont.lfFaceName, 0, sizeof logFont.lfFaceName);
  size_t n = std::min(face.size(), sizeof logFont.lfFaceName - 1);
  n = std::min(n, std::string_view(face.data(), n).find('\0'));
  std::memcpy(logFont.lfFaceName, face.data(), n);
  dirty = 1;
}

const font::FontSpec& CNxFont::Font(bool fourTimes) {
  if (dirty) {
    normal_.face.assign(logFont.lfFaceName, strnlen(logFont.lfFaceName, sizeof logFont.lfFaceName));
    // Scripts give any size; the rasteriser draws no cell above
    // kMaxCellHeight, so keeping to it changes no picture and keeps the
    // four-times cell inside int (a size near 2^31, or INT_MIN, was undefined).
    normal_.cellHeight = int(std::min<int64_t>(std::abs(int64_t(logFont.lfHeight)), font::kMaxCellHeight));
    normal_.weight = logFont.lfWeight;
    normal_.italic = logFont.lfItalic != 0;
    fourTimes_ = normal_;
    fourTimes_.cellHeight = normal_.cellHeight * 4;
    dirty = 0;
  }
  return fourTimes ? fourTimes_ : normal_;
}

void SetupDrawerFont(CNxFont& font, int size, std::string_view face) {
  font.logFont = LogFontA{};
  font.logFont.lfHeight = size;
  font.logFont.lfCharSet = 1;  // default character set
  font.SetFaceName(face);
}

}  // namespace tavok
