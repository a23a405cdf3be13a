/*
 * Reads and rewrites the Shift-JIS message markup. The scans step by whole characters with
 * CharBytes, because the second byte of a two-byte character can equal a backslash, "_", "[" or
 * "]" and would pass for a mark. ApplyGaijiPairs and ExpandRuby return new text that fits the
 * message buffer; the other functions only read it.
 */
#include "text/message_syntax.h"

#include <algorithm>
#include <cctype>

namespace tavok::msg {

int CharBytes(std::string_view text, size_t pos) {
  if (pos >= text.size() || text[pos] == '\0') return 0;
  // A lead byte right before a zero byte counts as 1, so a scan cannot step over the end of the
  // text.
  if (IsLead(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() && text[pos + 1] != '\0') return 2;
  return 1;
}

bool IsEscapeAt(std::string_view text, size_t pos) {
  if (pos + 1 >= text.size()) return false;
  char c = text[pos];
  // isalpha is undefined for negative char values, hence the cast. `pos` must be the start of a
  // character, or a second byte 0x5C passes for a backslash.
  return (c == '\\' || c == '_') && std::isalpha(static_cast<unsigned char>(text[pos + 1]));
}

int ReadDigits(std::string_view text, size_t& pos) {
  int value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    // Nine significant digits are kept and the rest only skipped, so the value cannot overflow:
    // "1234567890" gives 123456789.
    if (value < 100000000) value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return value;
}

bool ListHasChar(std::string_view list, std::string_view ch) {
  if (ch.empty()) return false;
  for (size_t i = 0; i < list.size();) {
    int n = CharBytes(list, i);
    if (n == 0) break;
    if (list.substr(i, n) == ch) return true;
    i += n;
  }
  return false;
}

// Ruby groups and links never overlap: "<" opens nothing inside a link, nor "[" inside a ruby
// group, so a comma belongs to one of them at most. rubyPart and linkFields keep their values
// after the close; read them only together with inRuby or inLink.
bool MarkupScan::Mark(std::string_view text, size_t pos, int n) {
  if (n != 1) return false;
  const char c = text[pos];
  if (c == '<' && !inLink) {
    inRuby = true;
    rubyPart = false;
  } else if (c == '>' && inRuby) {
    inRuby = false;
  } else if (c == ',' && inRuby) {
    rubyPart = true;
  } else if (c == '[' && !inRuby) {
    inLink = true;
    linkFields = false;
  } else if (c == ']' && inLink) {
    inLink = false;
  } else if (c == ',' && inLink) {
    linkFields = true;
  } else {
    return false;
  }
  return true;
}

int LineWidth(std::string_view text) {
  // Only "_" pairs count nothing here; a backslash escape counts as its bytes.
  int width = 0;
  // "ab<cd,e>[f,1]_rgh" gives 4, for a to d. The line break is tested before "_" pairs are
  // skipped, or the skip would swallow "_r".
  MarkupScan scan;
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    if (text.compare(i, 2, "_r") == 0 || text.compare(i, 2, "\\n") == 0) break;
    if (text[i] == '_') {
      i += 2;
      continue;
    }
    int n = CharBytes(text, i);
    if (!scan.Mark(text, i, n) && !scan.inLink && !(scan.inRuby && scan.rubyPart)) width += n;
    i += n;
  }
  return width;
}

int LineCount(std::string_view text) {
  int count = 1;
  for (size_t i = 0; i + 1 < text.size() && text[i] != '\0';) {
    if ((text[i] == '_' && text[i + 1] == 'r') || (text[i] == '\\' && text[i + 1] == 'n')) {
      ++count;
      i += 2;
      continue;
    }
    i += std::max(1, CharBytes(text, i));
  }
  return count;
}

namespace {

// Cuts `s` to at most `limit` bytes without splitting a two-byte character.
void CutToCharacters(std::string& s, size_t limit) {
  if (s.size() <= limit) return;
  size_t end = 0;
  while (end < s.size()) {
    // With a limit of 3, two two-byte characters are cut to the first, since the second would end
    // at 4.
    size_t n = std::max(1, CharBytes(s, end));
    if (end + n > limit) break;
    end += n;
  }
  s.resize(end);
}

}  // namespace

std::string ApplyGaijiPairs(std::string_view text, const std::vector<GaijiPair>& pairs) {
  constexpr size_t kLimit = kTextBytes - 1;
  std::string out(text.substr(0, std::min(text.find('\0'), text.size())));
  CutToCharacters(out, kLimit);
  // Each pair works on the result of the one before, so their order matters and a later pair can
  // match inside an inserted name.
  for (const GaijiPair& pair : pairs) {
    if (pair.find.empty()) continue;
    const std::string replacement = "\\g" + pair.name.substr(0, 9);
    std::string next;
    // Match at character boundaries only, so a trail byte never starts a match;
    // what does not fit whole (a character or a replacement) ends the text.
    for (size_t i = 0; i < out.size();) {
      const bool match = out.compare(i, pair.find.size(), pair.find) == 0;
      const size_t n = match ? pair.find.size() : size_t(std::max(1, CharBytes(out, i)));
      const size_t add = match ? replacement.size() : n;
      // A one-byte find text with the name "12" inserts 4 bytes a match: 300 matches in a row stop
      // after 255, at 1020 bytes.
      if (next.size() + add > kLimit) break;
      if (match) {
        next += replacement;
      } else {
        next.append(out, i, n);
      }
      i += n;
    }
    out = std::move(next);
  }
  return out;
}

std::string ExpandRuby(std::string_view text, const std::vector<std::string>& emphasisMarks) {
  std::string out, base, ruby;
  bool inGroup = false, inRubyPart = false;
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    int n = CharBytes(text, i);
    std::string_view ch = text.substr(i, n);
    i += n;
    if (!inGroup) {
      if (ch == "<") {
        inGroup = true;
        inRubyPart = false;
        base.clear();
        ruby.clear();
      } else {
        out += ch;
      }
      continue;
    }
    if (ch == ">") {
      inGroup = false;
      bool emphasis = std::find(emphasisMarks.begin(), emphasisMarks.end(), ruby) != emphasisMarks.end();
      // With "x" as an emphasis mark, "<ab,x>" becomes "<a,x><b,x>"; other groups are written back
      // with a comma only if they had one.
      if (emphasis) {
        for (size_t k = 0; k < base.size();) {
          int m = std::max(1, CharBytes(base, k));
          out += "<" + base.substr(k, m) + "," + ruby + ">";
          k += m;
        }
      } else {
        out += "<" + base + (inRubyPart ? "," + ruby : "") + ">";
      }
    } else if (ch == "," && !inRubyPart) {
      inRubyPart = true;
    } else if (inRubyPart) {
      // Characters that would pass 103 bytes are dropped, but the group still closes as usual.
      if (ruby.size() + ch.size() <= 103) ruby += ch;
    } else if (base.size() + ch.size() <= 103) {
      base += ch;
    }
  }
  // Comes last because splitting emphasis groups lengthens the text, in the example above from 6
  // bytes to 10.
  CutToCharacters(out, kTextBytes - 1);
  return out;
}

std::vector<PrintableRun> PrintableCharacters(std::string_view text, int size) {
  // The same reading of the text as the typewriter's, without the drawing.
  std::vector<PrintableRun> runs;
  // Keeps one run per size: "ab<c,d>" at size 24 gives "abc" under 24 and "d" under 11.
  auto add = [&](int at, std::string_view ch) {
    auto run = std::find_if(runs.begin(), runs.end(), [&](const PrintableRun& r) { return r.size == at; });
    if (run == runs.end()) run = runs.insert(runs.end(), PrintableRun{at, {}});
    run->text += ch;
  };
  bool inRuby = false, inLink = false;
  for (size_t pos = 0; const int n = CharBytes(text, pos);) {
    const std::string_view c = text.substr(pos, n);
    if (IsEscapeAt(text, pos)) {
      size_t next = pos + 2;
      switch (text[pos + 1]) {
        case 'r':
        case 'n':
        case 'p':
          break;
        case 'M':
          size = ClampTextSize(ReadDigits(text, next));
          break;
        case 'w':
        case 'g':  // a gaiji is a picture
          ReadDigits(text, next);
          break;
        default:  // the letter itself is drawn
          add(size, text.substr(pos + 1, 1));
          break;
      }
      pos = next;
    } else if (c == "<" && !inRuby) {
      inRuby = true;
      ++pos;
    } else if (c == "," && inRuby) {
      // Escapes are not looked for in the ruby, and an unclosed group runs to the end of the text.
      for (++pos; const int m = CharBytes(text, pos);) {
        const std::string_view r = text.substr(pos, m);
        pos += m;
        if (r == ">") break;
        add(kRubyBand, r);
      }
      inRuby = false;
    } else if (c == "[" && !inRuby && !inLink) {
      inLink = true;
      ++pos;
    } else if ((c == "," || c == "]") && inLink) {
      while (pos < text.size() && text[pos] != ']') pos += std::max(1, CharBytes(text, pos));
      pos = std::min(pos + 1, text.size());
      inLink = false;
    } else {
      add(size, c);
      pos += n;
    }
  }
  return runs;
}

SpeakerName ParseSpeakerName(std::string_view text, std::string_view open, std::string_view close,
                             std::string_view aliasMark) {
  SpeakerName r;
  if (open.empty() || close.empty() || text.substr(0, open.size()) != open) return r;
  // Returns the bracketed name starting at `pos` (just past `open`), or npos when unclosed.
  auto readName = [&](size_t pos, std::string& name) -> size_t {
    for (size_t i = pos; i < text.size() && text[i] != '\0';) {
      if (text.compare(i, close.size(), close) == 0) {
        // Only the stored name is cut, to 63 bytes; the position returned is past the whole
        // bracket, so the rest is not typed.
        name.assign(text.substr(pos, std::min<size_t>(i - pos, kNameBytes - 1)));
        return i + close.size();
      }
      i += std::max(1, CharBytes(text, i));
    }
    return std::string_view::npos;
  };
  size_t after = readName(open.size(), r.speaker);
  if (after == std::string_view::npos) {
    r.speaker.clear();
    return r;
  }
  r.voice = r.speaker;
  r.textStart = after;
  // With brackets "[" and "]" and the mark "@", "[A]@[B]Hi" gives speaker A, voice B and textStart
  // 7. If the second name is unclosed, the voice stays A and typing starts at the mark, at 3.
  if (!aliasMark.empty() && text.compare(after, aliasMark.size(), aliasMark) == 0 &&
      text.compare(after + aliasMark.size(), open.size(), open) == 0) {
    std::string voice;
    size_t end = readName(after + aliasMark.size() + open.size(), voice);
    if (end != std::string_view::npos) {
      r.voice = voice;
      r.textStart = end;
    }
  }
  return r;
}

}  // namespace tavok::msg
