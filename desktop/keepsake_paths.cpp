#include "desktop/keepsake_paths.h"

#include "platform/core/cp932.h"

namespace tavok {

namespace {

// The next of `separators` at or after from that is a character of its own:
// in a code page 932 name 0x5C is also the second byte of many characters
// (表, ソ).
size_t FindSeparator(std::string_view text, size_t from, std::string_view separators) {
  for (size_t i = from; i < text.size(); i += size_t(cp932::CharLength(static_cast<unsigned char>(text[i])))) {
    if (separators.find(text[i]) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

// Splits at '\' and '/' and checks every part; the parts join with '/'.
bool JoinSafeParts(std::string_view text, bool allowEmpty, std::string& out, std::string& why) {
  out.clear();
  if (text.empty()) {
    if (allowEmpty) return true;
    why = "empty name";
    return false;
  }
  if (text.size() >= 2 && text[1] == ':') {
    why = "a drive letter";
    return false;
  }
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = FindSeparator(text, start, "\\/");
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      why = part.empty() ? "an empty part (absolute path or doubled separator)" : "a \".\" or \"..\" part";
      return false;
    }
    if (!out.empty()) out += '/';
    out.append(part);
    start = end + 1;
  }
  return true;
}

}  // namespace

bool KeepsakeRelativePath(std::string_view gameName, std::string& out, std::string& why) {
  // With a folder part, only what follows the first separator is kept.
  const size_t first = FindSeparator(gameName, 0, "\\");
  const std::string_view rest = first == std::string_view::npos ? gameName : gameName.substr(first + 1);
  return JoinSafeParts(rest, false, out, why);
}

bool SafeSubfolder(std::string_view name, std::string& out, std::string& why) {
  return JoinSafeParts(name, true, out, why);
}

}  // namespace tavok
