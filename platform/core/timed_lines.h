#pragma once
// Scripts of timed events, one event a line ("T verb args...", "#" starts a
// comment): the line splitting and number reading the input scripts share.
#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavok {

// The words of a line, split at blanks (space, tab, carriage return).
std::vector<std::string_view> SplitWords(std::string_view line);

// The whole word as a number of type T.
template <typename T>
bool ParseNumber(std::string_view word, T& out) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size();
}

// Hands the words and number of every line that has any to `parse`, which
// returns what is wrong or "". False at the first bad line (or one longer
// than `maxLineBytes`) with "line N: what is wrong" in *error.
using TimedLineParser = std::function<std::string(const std::vector<std::string_view>& words, int lineNo)>;
bool ParseTimedLines(std::string_view text, size_t maxLineBytes, const TimedLineParser& parse, std::string* error);

}  // namespace tavok
