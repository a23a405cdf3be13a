#pragma once
// CNxFont: the font record of text on surfaces. A Windows-style LOGFONT
// (60 bytes, the fields scripts and settings fill) followed by the resolved
// fonts at normal and four-times size, rebuilt when the record is dirty.
// Building one per call is cheap: faces and glyphs are cached below it.
#include <cstdint>
#include <string_view>

#include "platform/font/font_rasteriser.h"

namespace tavok {

struct LogFontA {
  int32_t lfHeight = 0;  // positive: cell height in pixels
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;  // tenths of a degree
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;  // 0 (normal) or 100..1000
  uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0;
  uint8_t lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
  char lfFaceName[32] = {};  // Shift-JIS, at most 31 bytes
};
static_assert(sizeof(LogFontA) == 60);

class CNxFont {
 public:
  LogFontA logFont;
  int32_t dirty = 1;  // set after changing logFont: the next use rebuilds the fonts

  // Copies a face name with the record's 32-byte limit (at most 31 bytes kept).
  void SetFaceName(std::string_view face);
  // The font at its own size, or at four times its height and width.
  const font::FontSpec& Font(bool fourTimes);

 private:
  font::FontSpec normal_, fourTimes_;
};

// The font the text drawers build: pixel size, face, default character set.
void SetupDrawerFont(CNxFont& font, int size, std::string_view face);

}  // namespace tavok
