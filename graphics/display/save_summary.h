#pragma once
// The picture texts a save stores in place of a message when no scene runs:
// each layer text adds a line "・text_r", and the whole never grows past the
// 255 bytes a saved game has room for (cut between characters).
#include <string>
#include <string_view>

namespace tavok {

inline constexpr size_t kSaveSummaryBytes = 255;

void AppendSaveSummaryLine(std::string& summary, std::string_view text);

}  // namespace tavok
