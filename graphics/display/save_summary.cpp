/*
 * Adds one line to a byte-limited Shift-JIS summary, stopping before the first character that no
 * longer fits.
 */
#include "graphics/display/save_summary.h"

namespace tavok {
namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

void AppendSaveSummaryLine(std::string& summary, std::string_view text) {
  std::string line = "\x81\x45";  // the middle dot of the picture list
  line += text;
  line += "_r";
  for (size_t i = 0; i < line.size();) {
    const size_t width = IsLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
    // At 254 bytes a two-byte character is refused whole, since 256 would exceed 255.
    if (summary.size() + width > kSaveSummaryBytes) return;
    summary.append(line, i, width);
    i += width;
  }
}

}  // namespace tavok
