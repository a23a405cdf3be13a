/*
 * Splits a script into lines and words and passes them to a caller's parser, stopping at the first
 * problem. The words are views into the script text, which must outlive them.
 */
#include "platform/core/timed_lines.h"

namespace tavok {

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool ParseTimedLines(std::string_view text, size_t maxLineBytes, const TimedLineParser& parse, std::string* error) {
  int lineNo = 0;
  size_t pos = 0;
  // With `<=`, empty text still counts as one line, and so does the end after a final newline;
  // having no words, it is not parsed.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    std::string problem;
    // Measured before the comment is cut off, so comments count towards the limit.
    if (line.size() > maxLineBytes) {
      problem = "longer than " + std::to_string(maxLineBytes) + " bytes";
    } else {
      if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
      const auto words = SplitWords(line);
      if (!words.empty()) problem = parse(words, lineNo);
    }
    if (!problem.empty()) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + problem;
      return false;
    }
  }
  return true;
}

}  // namespace tavok
